; Finding the Kolvaran of the install folder and asking it to close, for the installer and the
; uninstaller alike: a running kolvaran.exe keeps its own files from being replaced or deleted.
; Functions take and give values in $0; the registers they use besides are saved.
!include LogicLib.nsh
!include WinMessages.nsh

!define PROCESS_QUERY_LIMITED_INFORMATION 0x1000
!define SYNCHRONIZE 0x00100000
!define GW_OWNER 4
; How long a Kolvaran asked to close is given, as Windows gives a program at sign-out.
!define CLOSE_WAIT_MS 10000

!macro RunningKolvaranFunctions un
; $0: a path in, its long form out (C:\Program Files, not C:\PROGRA~1); as it was if not found.
Function ${un}LongPath
  Push $1
  Push $2
  System::Call 'kernel32::GetLongPathNameW(w r0, w .r1, i ${NSIS_MAX_STRLEN}) i .r2'
  ${IfThen} $2 <> 0 ${|} StrCpy $0 $1 ${|}
  Pop $2
  Pop $1
FunctionEnd

; $0: a process id in, 1 out when that process runs $INSTDIR\kolvaran.exe, else 0.
Function ${un}IsKolvaran
  Push $1
  Push $2
  Push $3
  System::Call 'kernel32::OpenProcess(i ${PROCESS_QUERY_LIMITED_INFORMATION}, i 0, i r0) p .r1'
  StrCpy $0 0
  ${If} $1 P<> 0
    StrCpy $3 ${NSIS_MAX_STRLEN}
    System::Call 'kernel32::QueryFullProcessImageNameW(p r1, i 0, w .r2, *i r3r3) i'
    System::Call 'kernel32::CloseHandle(p r1)'
    StrCpy $0 "$INSTDIR\kolvaran.exe"
    Call ${un}LongPath
    ; Windows paths compare without regard to case, as StrCmp does.
    ${If} $2 == $0
      StrCpy $0 1
    ${Else}
      StrCpy $0 0
    ${EndIf}
  ${EndIf}
  Pop $3
  Pop $2
  Pop $1
FunctionEnd

; $0 out: the id of a process running $INSTDIR\kolvaran.exe, 0 when there is none.
Function ${un}FindKolvaran
  Push $1
  Push $2
  Push $3
  Push $4
  ; Room for 4096 process ids; a Windows with more lists only the first ones.
  System::Alloc 16384
  Pop $1
  System::Call 'kernel32::K32EnumProcesses(p r1, i 16384, *i .r2) i'
  StrCpy $4 0
  ${ForEach} $3 0 $2 + 4
    ${IfThen} $3 >= $2 ${|} ${Break} ${|}
    IntPtrOp $0 $1 + $3
    System::Call '*$0(i .r0)'
    Push $0
    Call ${un}IsKolvaran
    ${If} $0 = 1
      Pop $4
      ${Break}
    ${EndIf}
    Pop $0
  ${Next}
  System::Free $1
  StrCpy $0 $4
  Pop $4
  Pop $3
  Pop $2
  Pop $1
FunctionEnd

; $0: a process id. Posts WM_CLOSE to its visible main windows, as Task Manager's "End task"
; does, and waits for it to end; returns once it has or the wait is over.
Function ${un}AskToClose
  Push $1
  Push $2
  Push $3
  Push $4
  System::Call 'kernel32::OpenProcess(i ${SYNCHRONIZE}, i 0, i r0) p .r3'
  StrCpy $1 0
  ${Do}
    System::Call 'user32::FindWindowExW(p 0, p r1, p 0, p 0) p .r1'
    ${IfThen} $1 P= 0 ${|} ${ExitDo} ${|}
    System::Call 'user32::GetWindowThreadProcessId(p r1, *i .r2) i'
    ${If} $2 = $0
      System::Call 'user32::IsWindowVisible(p r1) i .r2'
      System::Call 'user32::GetWindow(p r1, i ${GW_OWNER}) p .r4'
      ${If} $2 <> 0
      ${AndIf} $4 P= 0
        System::Call 'user32::PostMessageW(p r1, i ${WM_CLOSE}, p 0, p 0) i'
      ${EndIf}
    ${EndIf}
  ${Loop}
  ${If} $3 P<> 0
    System::Call 'kernel32::WaitForSingleObject(p r3, i ${CLOSE_WAIT_MS}) i'
    System::Call 'kernel32::CloseHandle(p r3)'
  ${EndIf}
  Pop $4
  Pop $3
  Pop $2
  Pop $1
FunctionEnd

; Asks every Kolvaran of $INSTDIR in turn to close; stops at the first one that stays.
Function ${un}CloseKolvaran
  Push $1
  StrCpy $1 0
  ${Do}
    Call ${un}FindKolvaran
    ${If} $0 = 0
    ${OrIf} $0 = $1
      ${ExitDo}
    ${EndIf}
    StrCpy $1 $0
    DetailPrint "$(ClosingKolvaran)"
    Call ${un}AskToClose
  ${Loop}
  Pop $1
FunctionEnd
!macroend
