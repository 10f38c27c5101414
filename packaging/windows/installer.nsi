; The Kolvaran installer: the program folder under Program Files, a Start-menu entry, an
; uninstaller registered with Windows; Turkish first, English on an English Windows. makensis
; gets VERSION, FOLDER (the program folder), ICON, REMOVE (the generated list of the program's
; files and folders), SIZE_KB and OUTFILE, and SIGN (a command that signs the file it is given)
; when the build is signed.
; Neither the installer nor the uninstaller reports success for work it did not do: a running
; Kolvaran is asked to close first, and a file that cannot be written or deleted ends the run
; with exit code 2, leaving the uninstall entry and the shortcut while program files are there.
Unicode true
; A 32-bit installer would install into the 32-bit view of Program Files and the registry.
Target amd64-unicode
SetCompressor /SOLID lzma
; Without this, Windows scales the pages up as a picture on a high-DPI screen, blurred.
ManifestDPIAware true
ManifestSupportedOS all
!ifdef SIGN
  ; The uninstaller is written out, signed and stored before the installer is finished, so
  ; the one an installation writes is signed too.
  !uninstfinalize '"${SIGN}" "%1"' = 0
  !finalize '"${SIGN}" "%1"' = 0
!endif

!include MUI2.nsh
!include LogicLib.nsh
!include "running.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Kolvaran"

Name "Kolvaran"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Kolvaran"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
BrandingText "Kolvaran ${VERSION}"
; A file that cannot be written offers Retry and Cancel, never Ignore: a silent run cancels.
AllowSkipFiles off
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "Kolvaran"
VIAddVersionKey /LANG=1033 "FileDescription" "Kolvaran installer"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (c) 2026 The Kolvaran developers"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING

!insertmacro MUI_PAGE_WELCOME
; The text names the button as it reads (a translation named it otherwise); "Kabul ediyorum"
; does not fit the button.
!define MUI_LICENSEPAGE_BUTTON "$(AgreeButton)"
!define MUI_LICENSEPAGE_TEXT_BOTTOM "$(LicenceBottom)"
!insertmacro MUI_PAGE_LICENSE "${FOLDER}\LICENSE.txt"
!define MUI_PAGE_HEADER_TEXT "$(FontLicenceHeader)"
!define MUI_PAGE_HEADER_SUBTEXT "$(FontLicenceSubheader)"
!define MUI_LICENSEPAGE_TEXT_TOP "$(FontLicenceTop)"
!define MUI_LICENSEPAGE_TEXT_BOTTOM "$(FontLicenceBottom)"
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!insertmacro MUI_PAGE_LICENSE "${FOLDER}\fonts\LICENSE-Liberation.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
; What was done stays on the screen until the user goes on.
!define MUI_FINISHPAGE_NOAUTOCLOSE
!define MUI_FINISHPAGE_RUN "$INSTDIR\kolvaran.exe"
!define MUI_FINISHPAGE_RUN_TEXT "$(RunKolvaran)"
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The first language is the one for a Windows whose display language is neither.
!insertmacro MUI_LANGUAGE "Turkish"
!insertmacro MUI_LANGUAGE "English"

LangString RunKolvaran ${LANG_TURKISH} "Kolvaran'ı çalıştır"
LangString RunKolvaran ${LANG_ENGLISH} "Run Kolvaran"
LangString AgreeButton ${LANG_TURKISH} "&Katılıyorum"
LangString AgreeButton ${LANG_ENGLISH} "I &Agree"
LangString LicenceBottom ${LANG_TURKISH} "Koşulları kabul ediyorsanız Katılıyorum'a basın. Kolvaran'ı kurmak için koşulları kabul etmelisiniz."
LangString LicenceBottom ${LANG_ENGLISH} "If you accept the terms of the agreement, click I Agree to continue. You must accept the agreement to install Kolvaran."
LangString FontLicenceHeader ${LANG_TURKISH} "Yazı Tipi Lisansı"
LangString FontLicenceHeader ${LANG_ENGLISH} "Font Licence"
LangString FontLicenceSubheader ${LANG_TURKISH} "Kolvaran, Liberation Sans yazı tipini kendisiyle getirir."
LangString FontLicenceSubheader ${LANG_ENGLISH} "Kolvaran brings the Liberation Sans font with it."
LangString FontLicenceTop ${LANG_TURKISH} "Yazı tipinin lisansı:"
LangString FontLicenceTop ${LANG_ENGLISH} "The font's licence:"
LangString FontLicenceBottom ${LANG_TURKISH} "Devam etmek için İleri'ye basın."
LangString FontLicenceBottom ${LANG_ENGLISH} "Press Next to continue."
LangString ClosingKolvaran ${LANG_TURKISH} "Kolvaran'ın kapanması bekleniyor..."
LangString ClosingKolvaran ${LANG_ENGLISH} "Waiting for Kolvaran to close..."
LangString InUse ${LANG_TURKISH} "Kolvaran çalışıyor; bu dosyası kullanımda:$\n$0$\n$\nKolvaran'ı kapatıp yeniden deneyin."
LangString InUse ${LANG_ENGLISH} "Kolvaran is running; this file of it is in use:$\n$0$\n$\nClose Kolvaran and try again."
LangString NothingInstalled ${LANG_TURKISH} "Kolvaran kapanmadı: hiçbir dosya değiştirilmedi."
LangString NothingInstalled ${LANG_ENGLISH} "Kolvaran did not close: no file was changed."
LangString NothingRemoved ${LANG_TURKISH} "Kolvaran kapanmadı: hiçbir şey kaldırılmadı."
LangString NothingRemoved ${LANG_ENGLISH} "Kolvaran did not close: nothing was removed."
LangString WriteFailed ${LANG_TURKISH} "Kolvaran'ın dosyaları yazılamadı."
LangString WriteFailed ${LANG_ENGLISH} "Kolvaran's files could not be written."
LangString RemoveFailed ${LANG_TURKISH} "Bazı dosyalar silinemedi; kaldırıcı yerinde bırakıldı."
LangString RemoveFailed ${LANG_ENGLISH} "Some files could not be deleted; the uninstaller was kept."

!insertmacro RunningKolvaranFunctions ""
!insertmacro RunningKolvaranFunctions "un."

; The generated list names each program file and folder through these two macros; what a line
; does is chosen by ON_FILE and ON_FOLDER where the list is included.
!macro ProgramFile path
  !insertmacro ${ON_FILE} "${path}"
!macroend
!macro ProgramFolder path
  !insertmacro ${ON_FOLDER} "${path}"
!macroend
!macro Skip path
!macroend
; A file mapped by a running program cannot be opened for writing, on Windows as under Wine.
!macro ReportIfInUse path
  ${If} ${FileExists} "$INSTDIR\${path}"
    ClearErrors
    FileOpen $1 "$INSTDIR\${path}" a
    ${If} ${Errors}
      StrCpy $0 "$INSTDIR\${path}"
      Goto done
    ${EndIf}
    FileClose $1
  ${EndIf}
!macroend
!macro DeleteFile path
  Delete "$INSTDIR\${path}"
!macroend
!macro DeleteFolder path
  RMDir "$INSTDIR\${path}"
!macroend

!macro MakeWayFunctions un
; $0 out: the first program file that a running program keeps in use, empty when there is none.
Function ${un}FindFileInUse
  Push $1
  StrCpy $0 ""
  !define ON_FILE ReportIfInUse
  !define ON_FOLDER Skip
  !include "${REMOVE}"
  !undef ON_FILE
  !undef ON_FOLDER
  done:
  Pop $1
FunctionEnd

; Returns when no program file is in use any more, else aborts the run before anything changed.
; A silent run asks Kolvaran to close itself; a user is asked to close it, with Retry and Cancel.
Function ${un}MakeWay
  ${If} ${Silent}
    Call ${un}CloseKolvaran
  ${EndIf}
  ${Do}
    Call ${un}FindKolvaran
    ${If} $0 <> 0
      StrCpy $0 "$INSTDIR\kolvaran.exe"
    ${Else}
      Call ${un}FindFileInUse
      ${IfThen} $0 == "" ${|} ${ExitDo} ${|}
    ${EndIf}
    DetailPrint "$(InUse)"
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(InUse)" /SD IDCANCEL IDRETRY retry
    SetErrorLevel 2
    !if "${un}" == ""
      Abort "$(NothingInstalled)"
    !else
      Abort "$(NothingRemoved)"
    !endif
    retry:
  ${Loop}
FunctionEnd
!macroend
!insertmacro MakeWayFunctions ""
!insertmacro MakeWayFunctions "un."

Function .onInit
  SetRegView 64
FunctionEnd

; The uninstaller speaks the language the installer spoke.
Function un.onInit
  SetRegView 64
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "Language"
  ${IfThen} $0 != "" ${|} StrCpy $LANGUAGE $0 ${|}
FunctionEnd

Section "Kolvaran"
  SetShellVarContext all
  Call MakeWay
  ClearErrors
  SetOutPath "$INSTDIR"
  File /r "${FOLDER}\*"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  ${If} ${Errors}
    SetErrorLevel 2
    Abort "$(WriteFailed)"
  ${EndIf}
  ; The same names as an earlier install's: an upgrade keeps one entry and one shortcut.
  CreateShortcut "$SMPROGRAMS\Kolvaran.lnk" "$INSTDIR\kolvaran.exe" "" "$INSTDIR\kolvaran.exe" 0

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Kolvaran"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "The Kolvaran developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\kolvaran.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Language" "$LANGUAGE"
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
SectionEnd

; Only what the installer put there: a folder the user chose may hold other files. The entry
; and the shortcut go only once the program files are gone.
Section "Uninstall"
  SetShellVarContext all
  Call un.MakeWay
  ClearErrors
  !define ON_FILE DeleteFile
  !define ON_FOLDER Skip
  !include "${REMOVE}"
  !undef ON_FILE
  !undef ON_FOLDER
  ${If} ${Errors}
    SetErrorLevel 2
    Abort "$(RemoveFailed)"
  ${EndIf}
  !define ON_FILE Skip
  !define ON_FOLDER DeleteFolder
  !include "${REMOVE}"
  !undef ON_FILE
  !undef ON_FOLDER
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\Kolvaran.lnk"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
