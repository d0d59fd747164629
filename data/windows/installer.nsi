; The installer of trelvo.scr, made by the Windows build (cmake/windows.cmake) with makensis:
;
;   makensis -DSCR=trelvo.scr -DICON=trelvo.ico -DOUTFILE=trelvo-setup.exe -DVERSION=1.0.0
;            -DLICENSE=LICENSE "-DDISPLAY_NAME=Quenmar Trelvo" installer.nsi
;
; It puts the saver in the system folder, where Screen Saver Settings looks for savers, and, if
; asked, makes it the current one: a check box, or /CURRENT in a silent install
; (trelvo-setup.exe /S /CURRENT). The uninstaller (Add or Remove Programs, or Uninstall.exe /S)
; removes the file, its entry, and the current saver when that is this one.

; 64-bit like the saver: the system folder and the registry are then the real ones, not the
; 32-bit views Windows gives a 32-bit installer (no x64.nsh redirection switches needed), and a
; 32-bit Windows, which could not run the saver either, refuses to start it.
Target amd64-unicode
SetCompressor /SOLID lzma
; The system folder and the machine's list of programs.
RequestExecutionLevel admin

!include FileFunc.nsh
!include LogicLib.nsh
!include Sections.nsh
!include WinMessages.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Trelvo"
!define DESKTOP_KEY "Control Panel\Desktop"
!define SAVER "$SYSDIR\trelvo.scr"

Name "${DISPLAY_NAME}"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
; Only the uninstaller goes here; the saver goes to the system folder.
InstallDir "$PROGRAMFILES64\Trelvo"
ShowInstDetails show
ShowUninstDetails show

; The installer's own version information, as the saver's.
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 ProductName "${DISPLAY_NAME}"
VIAddVersionKey /LANG=0 ProductVersion "${VERSION}"
VIAddVersionKey /LANG=0 FileVersion "${VERSION}"
VIAddVersionKey /LANG=0 FileDescription "${DISPLAY_NAME} Setup"
VIAddVersionKey /LANG=0 LegalCopyright "Copyright (c) The Trelvo developers. MIT licence."

; The licence is shown, for information: the MIT licence asks nothing of who installs.
LicenseData "${LICENSE}"
LicenseText "Trelvo is released under the MIT licence." "Next >"
Page license
Page components
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; Programs that show the settings read them again.
!macro SettingsChanged
  SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:${DESKTOP_KEY}" /TIMEOUT=1000
!macroend

Section "${DISPLAY_NAME}" SecSaver
  SectionIn RO
  SetOutPath $SYSDIR
  File "/oname=trelvo.scr" "${SCR}"

  SetOutPath $INSTDIR
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" DisplayName "${DISPLAY_NAME}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" DisplayVersion "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" DisplayIcon "${SAVER},0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" InstallLocation "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" UninstallString '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" QuietUninstallString '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" NoModify 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" NoRepair 1
  ${GetSize} "$SYSDIR" "/M=trelvo.scr /S=0K /G=0" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" EstimatedSize $0
SectionEnd

Section "Make it the current screen saver" SecCurrent
  WriteRegStr HKCU "${DESKTOP_KEY}" SCRNSAVE.EXE "${SAVER}"
  WriteRegStr HKCU "${DESKTOP_KEY}" ScreenSaveActive 1
  !insertmacro SettingsChanged
SectionEnd

Function .onInit
  ; Offered, and chosen unless the install is silent, where /CURRENT asks for it.
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/CURRENT" $1
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${SecCurrent}
  ${ElseIf} ${Silent}
    !insertmacro UnselectSection ${SecCurrent}
  ${EndIf}
FunctionEnd

Section "Uninstall"
  ; The current saver, when it is this one, as the system names it in full or in short.
  ReadRegStr $0 HKCU "${DESKTOP_KEY}" SCRNSAVE.EXE
  GetFullPathName /SHORT $1 "${SAVER}"
  ${If} $1 == ""
    StrCpy $1 "${SAVER}"
  ${EndIf}
  ${If} $0 == "${SAVER}"  ; LogicLib's == ignores case, as Windows does in a path
  ${OrIf} $0 == $1
    DeleteRegValue HKCU "${DESKTOP_KEY}" SCRNSAVE.EXE
    !insertmacro SettingsChanged
  ${EndIf}
  ; A saver running now goes at the next start.
  Delete /REBOOTOK "${SAVER}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
SectionEnd
