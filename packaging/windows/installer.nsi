; The Kolvaran installer: the program folder, a Start-menu entry, an uninstaller registered with
; Windows, for all users (Program Files, HKLM) or only for the user who runs it (no administrator
; rights: %LOCALAPPDATA%\Programs, HKCU); Turkish first, English on an English Windows. makensis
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

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Kolvaran"

; For all users or only for me, as NSIS's MultiUser does it: an administrator (elevated once at
; start) is offered both, for all users first unless only a per-user install is there to
; upgrade; a user without the rights is asked nothing and installs for that account. /AllUsers and
; /CurrentUser choose on the command line. An upgrade goes to the folder that install's entry
; names. The uninstaller finds its own install by its folder (un.onInit), not by the rights.
!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_INSTALLMODE_INSTDIR "Kolvaran"
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME "InstallLocation"
!define MULTIUSER_INIT_TEXT_ALLUSERSNOTPOSSIBLE "$(AllUsersNotPossible)"
!define MULTIUSER_INIT_FUNCTIONQUIT QuitRefused
!define MULTIUSER_NOUNINSTALL
!include MultiUser.nsh
!include MUI2.nsh
!include LogicLib.nsh
!include "running.nsh"

Name "Kolvaran"
OutFile "${OUTFILE}"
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
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
; What was done stays on the screen until the user goes on.
!define MUI_FINISHPAGE_NOAUTOCLOSE
!define MUI_FINISHPAGE_RUN "$INSTDIR\kolvaran.exe"
!define MUI_FINISHPAGE_RUN_TEXT "$(RunKolvaran)"
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; NSIS's Turkish has no texts for the users page (it would fall back to English's); a text
; defined before the language file is taken as that language's.
!define MULTIUSER_TEXT_INSTALLMODE_TITLE "Kullanıcıları Seçin"
!define MULTIUSER_TEXT_INSTALLMODE_SUBTITLE "$(^NameDA) programının kimler için kurulacağını seçin."
!define MULTIUSER_INNERTEXT_INSTALLMODE_TOP "$(^NameDA) programını yalnızca kendiniz için mi, bu bilgisayarı kullanan herkes için mi kurmak istediğinizi seçin. $(^ClickNext)"
!define MULTIUSER_INNERTEXT_INSTALLMODE_ALLUSERS "Bu bilgisayarı kullanan herkes için kur"
!define MULTIUSER_INNERTEXT_INSTALLMODE_CURRENTUSER "Yalnızca benim için kur"
; The first language is the one for a Windows whose display language is neither.
!insertmacro MUI_LANGUAGE "Turkish"
!insertmacro MUI_LANGUAGE "English"

LangString AllUsersNotPossible ${LANG_TURKISH} "Kolvaran'ı bu bilgisayarın tüm kullanıcıları için kurmaya yetkiniz yok."
LangString AllUsersNotPossible ${LANG_ENGLISH} "Your account has no right to install Kolvaran for all users of this computer."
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

; /AllUsers without the rights for it: refused, as any run that cannot do its job.
Function QuitRefused
  SetErrorLevel 2
  Quit
FunctionEnd

Function .onInit
  SetRegView 64
  ; MultiUser sets the folder of the chosen kind; a folder given with /D= wins over it.
  StrCpy $1 $INSTDIR
  !insertmacro MULTIUSER_INIT
  ${IfThen} $1 != "" ${|} StrCpy $INSTDIR $1 ${|}
FunctionEnd

; 1 while the uninstaller's folder is the one an entry names (in the hive of SetShellVarContext);
; 0 for a folder no entry names, whose uninstall leaves both entries and shortcuts alone.
Var Registered

; $0: the hive's InstallLocation in, 1 out when it names the uninstaller's folder.
Function un.IsThisInstall
  Push $1
  Call un.LongPath
  StrCpy $1 $0
  StrCpy $0 $INSTDIR
  Call un.LongPath
  ${If} $1 == $0
    StrCpy $0 1
  ${Else}
    StrCpy $0 0
  ${EndIf}
  Pop $1
FunctionEnd

; The uninstaller is the same file in a per-user and a per-machine install, and both may be there
; at once: it takes the kind of the entry that names its own folder, so it never removes the
; other install's entry or shortcut. It speaks the language the installer spoke.
Function un.onInit
  SetRegView 64
  StrCpy $Registered 0
  SetShellVarContext current
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  Call un.IsThisInstall
  ${If} $0 = 1
    StrCpy $Registered 1
  ${Else}
    SetShellVarContext all
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    Call un.IsThisInstall
    StrCpy $Registered $0
  ${EndIf}
  ${If} $Registered = 1
    ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" "Language"
    ${IfThen} $0 != "" ${|} StrCpy $LANGUAGE $0 ${|}
  ${EndIf}
FunctionEnd

; SetShellVarContext is MultiUser's choice: SHCTX and $SMPROGRAMS are the user's or everyone's.
Section "Kolvaran"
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

  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "Kolvaran"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "The Kolvaran developers"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\kolvaran.exe,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Language" "$LANGUAGE"
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
SectionEnd

; Only what the installer put there: a folder the user chose may hold other files. The entry
; and the shortcut go only once the program files are gone.
Section "Uninstall"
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
  ${If} $Registered = 1
    Delete "$SMPROGRAMS\Kolvaran.lnk"
    DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  ${EndIf}
SectionEnd
