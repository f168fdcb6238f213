; The main installer: the program folder (screen saver, packages, desktop control, tools), the screen
; saver's copy in the Windows folder, the App Paths entry every other program of ours reads, the
; control's COM registration, the Start-menu shortcuts and an uninstaller that takes all of it back.
;
; Built by installer/CMakeLists.txt, which defines:
;   PROGRAM_DIR   the assembled program folder of the build (Lumareef.scr, Lumareef.ocx, the tools)
;   PACKAGES_NSH  a generated include with the macros LR_INSTALL_PACKAGES / LR_REMOVE_PACKAGES, one
;                 line per package of PROGRAM_DIR
;   OUTFILE       the installer to write
;   VERSION       the product version "major.minor.patch"
;
; Command line: /S installs silently; /SETSAVER (silent mode only) also makes Lumareef the current
; screen saver, which a silent install otherwise leaves alone. /D=<folder> (last, unquoted) chooses
; the program folder. The uninstaller takes /S as well.

Unicode true
; The installer's own windows draw for the screen's resolution instead of being stretched.
ManifestDPIAware true
; Our programs are 64-bit, and so is the installer: a 32-bit one would see the 32-bit registry and
; System32 unless told otherwise at every step, and would not start at all under a Wine without its
; 32-bit half. The explicit SetRegView 64 / DisableX64FSRedirection below keep the script right if it
; is ever built for x86 again.
Target amd64-unicode

!include LogicLib.nsh
!include FileFunc.nsh
!include x64.nsh
!include "${PACKAGES_NSH}"

!define PRODUCT "Lumareef"
!define PUBLISHER "Tidewick"
!define APP_PATHS_KEY "Software\Microsoft\Windows\CurrentVersion\App Paths\Lumareef.scr"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Lumareef"
!define DESKTOP_KEY "Control Panel\Desktop"
!define CONTROL_CLSID "{3F61C2E8-94B7-4D05-A1C3-62E0F57B9A14}"
!define CONTROL_PROGID "LumareefOcxCtrl.1"
!define MENU_FOLDER "$SMPROGRAMS\Lumareef"
; WM_APP+5: the program's own request to a running instance to close.
!define CLOSE_REQUEST_MESSAGE 0x8005
!define CLOSE_REQUEST_TIMEOUT_MS 5000
; Values of the uninstall key that remember the screen saver chosen before ours.
!define SAVER_SET_VALUE "LumareefSetScreenSaver"
!define SAVER_PREVIOUS_VALUE "LumareefPreviousScreenSaver"
!define SAVER_HAD_PREVIOUS_VALUE "LumareefHadPreviousScreenSaver"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Lumareef"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
ShowInstDetails show
ShowUninstDetails show
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "FileDescription" "Lumareef Setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "Copyright (C) 2026 ${PUBLISHER}"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; The 64-bit regsvr32 registers a 64-bit control; with redirection off $SYSDIR is the real System32.
!macro RunRegsvr32 ARGS
  ${DisableX64FSRedirection}
  ExecWait '"$SYSDIR\regsvr32.exe" ${ARGS}' $0
  ${EnableX64FSRedirection}
!macroend

Function .onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

; A running aquarium, desktop aquarium or settings dialog holds Lumareef.scr open: ask it to close the
; way a new instance of the program does (it closes itself, the dialog saves its settings first).
!macro RequestClose CLASS TITLE
  FindWindow $0 "${CLASS}" "${TITLE}"
  ${If} $0 <> 0
    SendMessage $0 ${CLOSE_REQUEST_MESSAGE} 0 0 /TIMEOUT=${CLOSE_REQUEST_TIMEOUT_MS}
  ${EndIf}
!macroend
!macro CloseRunningInstances UN
Function ${UN}CloseRunningInstances
  !insertmacro RequestClose "Lumareef Class" "Lumareef"
  !insertmacro RequestClose "" "Lumareef Settings"
  !insertmacro RequestClose "" "Lumareef Desktop"
  ; The windows go before their processes have ended and let go of the file.
  StrCpy $R0 "$INSTDIR\Lumareef.scr"
  Call ${UN}WaitUntilWritable
  StrCpy $R0 "$WINDIR\Lumareef.scr"
  Call ${UN}WaitUntilWritable
FunctionEnd

; Waits (at most 5 s) until the file $R0 can be opened for writing, i.e. no program runs from it.
Function ${UN}WaitUntilWritable
  ${IfNot} ${FileExists} $R0
    Return
  ${EndIf}
  StrCpy $R1 0
  ${Do}
    ClearErrors
    FileOpen $R2 $R0 a
    ${IfNot} ${Errors}
      FileClose $R2
      ${Break}
    ${EndIf}
    IntOp $R1 $R1 + 1
    ${IfThen} $R1 >= 50 ${|} ${Break} ${|}
    Sleep 100
  ${Loop}
FunctionEnd
!macroend
!insertmacro CloseRunningInstances ""
!insertmacro CloseRunningInstances "un."

; Asks (or, silently, reads /SETSAVER) whether Lumareef becomes the current screen saver; when it
; does, the previous choice is kept in the uninstall key so that the uninstaller can put it back.
Function OfferScreenSaver
  StrCpy $1 0
  ${If} ${Silent}
    ${GetParameters} $2
    ClearErrors
    ${GetOptions} $2 "/SETSAVER" $3
    ${IfNot} ${Errors}
      StrCpy $1 1
    ${EndIf}
  ${Else}
    MessageBox MB_YESNO|MB_ICONQUESTION "Do you want to make Lumareef your current screen saver?" IDNO done
    StrCpy $1 1
  ${EndIf}
  ${If} $1 == 1
    ; A repeated install must not remember our own saver as "the previous one".
    ReadRegDWORD $4 HKLM "${UNINSTALL_KEY}" "${SAVER_SET_VALUE}"
    ${If} $4 != 1
      ClearErrors
      ReadRegStr $5 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
      ${If} ${Errors}
        WriteRegDWORD HKLM "${UNINSTALL_KEY}" "${SAVER_HAD_PREVIOUS_VALUE}" 0
      ${Else}
        WriteRegDWORD HKLM "${UNINSTALL_KEY}" "${SAVER_HAD_PREVIOUS_VALUE}" 1
        WriteRegStr HKLM "${UNINSTALL_KEY}" "${SAVER_PREVIOUS_VALUE}" $5
      ${EndIf}
      WriteRegDWORD HKLM "${UNINSTALL_KEY}" "${SAVER_SET_VALUE}" 1
    ${EndIf}
    WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" "$WINDIR\Lumareef.scr"
  ${EndIf}
  done:
FunctionEnd

Section "Lumareef"
  Call CloseRunningInstances
  SetOutPath "$INSTDIR"
  File "${PROGRAM_DIR}/Lumareef.scr"
  File "${PROGRAM_DIR}/Lumareef.ocx"
  File "${PROGRAM_DIR}/LR_ActiveDesktop.exe"
  File "${PROGRAM_DIR}/LumareefDemo.exe"
  !insertmacro LR_INSTALL_PACKAGES
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  ; Windows' screen-saver list and the settings launcher look for the screen saver here.
  ${DisableX64FSRedirection}
  CopyFiles /SILENT "$INSTDIR\Lumareef.scr" "$WINDIR\Lumareef.scr"
  ${EnableX64FSRedirection}

  ; The program, the control and the pack installers find the program folder here.
  WriteRegStr HKLM "${APP_PATHS_KEY}" "" "$INSTDIR\Lumareef.scr"
  WriteRegStr HKLM "${APP_PATHS_KEY}" "Path" "$INSTDIR"

  !insertmacro RunRegsvr32 '/s "$INSTDIR\Lumareef.ocx"'
  ${If} $0 != 0
    DetailPrint "regsvr32 could not register Lumareef.ocx (exit code $0)"
  ${EndIf}

  CreateDirectory "${MENU_FOLDER}"
  CreateShortcut "${MENU_FOLDER}\Lumareef Settings.lnk" "$INSTDIR\LumareefDemo.exe" "" "$INSTDIR\Lumareef.scr" 0
  CreateShortcut "${MENU_FOLDER}\Lumareef on the Desktop.lnk" "$INSTDIR\LR_ActiveDesktop.exe" "" "$INSTDIR\Lumareef.scr" 0

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Lumareef.scr,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1

  Call OfferScreenSaver
SectionEnd

Section "Uninstall"
  Call un.CloseRunningInstances
  ; The control first, while its file is still there; its keys then go in any case (the desktop
  ; tool writes the same keys when they are missing).
  !insertmacro RunRegsvr32 '/u /s "$INSTDIR\Lumareef.ocx"'
  DeleteRegKey HKCR "CLSID\${CONTROL_CLSID}"
  DeleteRegKey HKCR "${CONTROL_PROGID}"

  ; The screen saver chosen before ours comes back, unless the user has chosen another one since.
  ReadRegDWORD $0 HKLM "${UNINSTALL_KEY}" "${SAVER_SET_VALUE}"
  ${If} $0 == 1
    ReadRegStr $1 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
    ${If} $1 == "$WINDIR\Lumareef.scr"
      ReadRegDWORD $2 HKLM "${UNINSTALL_KEY}" "${SAVER_HAD_PREVIOUS_VALUE}"
      ${If} $2 == 1
        ReadRegStr $3 HKLM "${UNINSTALL_KEY}" "${SAVER_PREVIOUS_VALUE}"
        WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" $3
      ${Else}
        DeleteRegValue HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
      ${EndIf}
    ${EndIf}
  ${EndIf}

  Delete "${MENU_FOLDER}\Lumareef Settings.lnk"
  Delete "${MENU_FOLDER}\Lumareef on the Desktop.lnk"
  RMDir "${MENU_FOLDER}"

  ${DisableX64FSRedirection}
  Delete "$WINDIR\Lumareef.scr"
  ${EnableX64FSRedirection}

  Delete "$INSTDIR\Lumareef.scr"
  Delete "$INSTDIR\Lumareef.ocx"
  ; Unregistering deletes the control's type library; an unregistration that failed must not keep
  ; the folder alive.
  Delete "$INSTDIR\Lumareef.tlb"
  Delete "$INSTDIR\LR_ActiveDesktop.exe"
  Delete "$INSTDIR\LumareefDemo.exe"
  !insertmacro LR_REMOVE_PACKAGES
  ; Files the program itself keeps in its folder: the random-fish choice and the music list.
  Delete "$INSTDIR\RandomFish"
  Delete "$INSTDIR\Musics.txt"
  Delete "$INSTDIR\Uninstall.exe"
  ; Only when empty: anything the user put there stays.
  RMDir "$INSTDIR"

  ; The settings-file type the program registers at every start, when it is still ours.
  ReadRegStr $0 HKCR ".lr" ""
  ${If} $0 == "LumareefFile"
    DeleteRegKey HKCR ".lr"
  ${EndIf}
  DeleteRegKey HKCR "LumareefFile"

  DeleteRegKey HKLM "${APP_PATHS_KEY}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
