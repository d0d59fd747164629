; The installer of trelvo.scr, made by the Windows build (cmake/windows.cmake) with makensis:
;
;   makensis -DSCR=trelvo.scr -DICON=trelvo.ico -DOUTFILE=trelvo-setup.exe -DVERSION=1.0.0
;            -DLICENSE=LICENSE "-DDISPLAY_NAME=Quenmar Trelvo" installer.nsi
;
; It puts the saver in the system folder, where Screen Saver Settings looks for savers, and, if
; asked, makes it the current one: a check box, or /CURRENT in a silent install
; (trelvo-setup.exe /S /CURRENT). The uninstaller (Add or Remove Programs, or Uninstall.exe /S)
; removes the file, its entry, and the current saver when that is this one, putting back the
; saver the install found current, when its file is still there, and whether a saver was on as
; the install found it; when that saver's file is gone, none is chosen and none is on.
;
; The current saver is the setting of the user at the desktop. The installer runs elevated, and
; when a standard user elevates it with an administrator's password it runs as that
; administrator, whose HKCU is not the user's: so it writes the user's own hive under HKU, found
; by the user the desktop's session belongs to, which is loaded while they are logged on and
; which administrators may write. Where the session's user cannot be told, HKCU serves.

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
; As the licence names them.
!define PUBLISHER "The Trelvo developers"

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
VIAddVersionKey /LANG=0 CompanyName "${PUBLISHER}"
VIAddVersionKey /LANG=0 LegalCopyright "Copyright (c) ${PUBLISHER}. MIT licence."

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

; The desktop user's key under HKU (their SID), or empty for HKCU.
Var UserKey

; Sets UserKey from the user of the session the installer runs in: its name and domain, the SID
; the system has for them, and that SID's hive, which must be loaded.
!macro SessionUserKey UN
Function ${UN}SessionUserKey
  Push $0
  Push $1
  Push $2
  Push $3
  StrCpy $UserKey ""
  StrCpy $2 ""
  ; WTS_CURRENT_SERVER_HANDLE, WTS_CURRENT_SESSION, WTSUserName (5) and WTSDomainName (7).
  System::Call 'wtsapi32::WTSQuerySessionInformationW(p 0, i -1, i 5, *p .r0, *i .r1) i .r3'
  ${If} $3 <> 0
    System::Call 'kernel32::lstrcpynW(w .r2, p r0, i ${NSIS_MAX_STRLEN})'
    System::Call 'wtsapi32::WTSFreeMemory(p r0)'
    System::Call 'wtsapi32::WTSQuerySessionInformationW(p 0, i -1, i 7, *p .r0, *i .r1) i .r3'
    ${If} $3 <> 0
      System::Call 'kernel32::lstrcpynW(w .r1, p r0, i ${NSIS_MAX_STRLEN})'
      System::Call 'wtsapi32::WTSFreeMemory(p r0)'
      ${If} $1 != ""
      ${AndIf} $2 != ""
        StrCpy $2 "$1\$2"
      ${EndIf}
    ${EndIf}
  ${EndIf}
  ${If} $2 != ""
    System::Alloc 256
    Pop $0
    System::Call 'advapi32::LookupAccountNameW(p 0, w r2, p r0, *i 256, w .r1, *i ${NSIS_MAX_STRLEN}, *i .r3) i .r3'
    ${If} $3 <> 0
      System::Call 'advapi32::ConvertSidToStringSidW(p r0, *p .r1) i .r3'
      ${If} $3 <> 0
        System::Call 'kernel32::lstrcpynW(w .r2, p r1, i ${NSIS_MAX_STRLEN})'
        System::Call 'kernel32::LocalFree(p r1)'
        ClearErrors
        EnumRegKey $3 HKU "$2\Control Panel" 0
        ${IfNot} ${Errors}
          StrCpy $UserKey $2
        ${EndIf}
      ${EndIf}
    ${EndIf}
    System::Free $0
  ${EndIf}
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd
!macroend
!insertmacro SessionUserKey ""
!insertmacro SessionUserKey "un."

; The desktop user's values of Control Panel\Desktop; reading one that is not there sets the
; error flag.
!macro ReadDesktop OUT NAME
  ${If} $UserKey == ""
    ReadRegStr ${OUT} HKCU "${DESKTOP_KEY}" ${NAME}
  ${Else}
    ReadRegStr ${OUT} HKU "$UserKey\${DESKTOP_KEY}" ${NAME}
  ${EndIf}
!macroend
!macro WriteDesktop NAME VALUE
  ${If} $UserKey == ""
    WriteRegStr HKCU "${DESKTOP_KEY}" ${NAME} "${VALUE}"
  ${Else}
    WriteRegStr HKU "$UserKey\${DESKTOP_KEY}" ${NAME} "${VALUE}"
  ${EndIf}
!macroend
!macro DeleteDesktop NAME
  ${If} $UserKey == ""
    DeleteRegValue HKCU "${DESKTOP_KEY}" ${NAME}
  ${Else}
    DeleteRegValue HKU "$UserKey\${DESKTOP_KEY}" ${NAME}
  ${EndIf}
!macroend

Section "${DISPLAY_NAME}" SecSaver
  SectionIn RO
  SetOutPath $SYSDIR
  File "/oname=trelvo.scr" "${SCR}"

  SetOutPath $INSTDIR
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" DisplayName "${DISPLAY_NAME}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" DisplayVersion "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" Publisher "${PUBLISHER}"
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
  Call SessionUserKey
  ; The saver that was current and whether a saver was on, for the uninstaller to put back: as
  ; the first install that made this one current found them, for the user it was made current
  ; for.
  ClearErrors
  ReadRegDWORD $0 HKLM "${UNINSTALL_KEY}" HadScreenSaveActive
  ${If} ${Errors}
    ClearErrors
    !insertmacro ReadDesktop $1 SCRNSAVE.EXE
    ${IfNot} ${Errors}
    ${AndIf} $1 != ""
      GetFullPathName /SHORT $2 "${SAVER}"
      ${If} $1 != "${SAVER}"  ; LogicLib's != ignores case, as Windows does in a path
      ${AndIf} $1 != $2
        WriteRegStr HKLM "${UNINSTALL_KEY}" PreviousScreenSaver $1
      ${EndIf}
    ${EndIf}
    ClearErrors
    !insertmacro ReadDesktop $1 ScreenSaveActive
    ${If} ${Errors}
      WriteRegDWORD HKLM "${UNINSTALL_KEY}" HadScreenSaveActive 0
    ${Else}
      WriteRegDWORD HKLM "${UNINSTALL_KEY}" HadScreenSaveActive 1
      WriteRegStr HKLM "${UNINSTALL_KEY}" PreviousScreenSaveActive $1
    ${EndIf}
    WriteRegStr HKLM "${UNINSTALL_KEY}" CurrentForUser $UserKey
  ${EndIf}
  !insertmacro WriteDesktop SCRNSAVE.EXE "${SAVER}"
  !insertmacro WriteDesktop ScreenSaveActive 1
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
  Call un.SessionUserKey
  ; The current saver, when it is this one, as the system names it in full or in short.
  !insertmacro ReadDesktop $0 SCRNSAVE.EXE
  GetFullPathName /SHORT $1 "${SAVER}"
  ${If} $1 == ""
    StrCpy $1 "${SAVER}"
  ${EndIf}
  ${If} $0 == "${SAVER}"  ; LogicLib's == ignores case, as Windows does in a path
  ${OrIf} $0 == $1
    ; What the install that made this one current found, for that user: the saver then
    ; current, if any, and whether a saver was on.
    StrCpy $4 ""
    ClearErrors
    ReadRegDWORD $2 HKLM "${UNINSTALL_KEY}" HadScreenSaveActive
    ReadRegStr $3 HKLM "${UNINSTALL_KEY}" CurrentForUser
    ${IfNot} ${Errors}
    ${AndIf} $3 == $UserKey
      StrCpy $5 found
      ReadRegStr $4 HKLM "${UNINSTALL_KEY}" PreviousScreenSaver
      ClearErrors
    ${Else}
      StrCpy $5 ""
    ${EndIf}
    ExpandEnvStrings $6 $4
    ${If} $4 != ""
    ${AndIf} ${FileExists} $6
      !insertmacro WriteDesktop SCRNSAVE.EXE $4
    ${Else}
      !insertmacro DeleteDesktop SCRNSAVE.EXE
    ${EndIf}
    ${If} $4 != ""
    ${AndIfNot} ${FileExists} $6
      ; The saver that was current is gone since: with none chosen, none is on.
      !insertmacro WriteDesktop ScreenSaveActive 0
    ${ElseIf} $5 == found
      ${If} $2 = 1
        ReadRegStr $3 HKLM "${UNINSTALL_KEY}" PreviousScreenSaveActive
        !insertmacro WriteDesktop ScreenSaveActive $3
      ${Else}
        !insertmacro DeleteDesktop ScreenSaveActive
      ${EndIf}
    ${EndIf}
    !insertmacro SettingsChanged
  ${EndIf}
  ; A saver running now goes at the next start.
  Delete /REBOOTOK "${SAVER}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  ; This is the uninstaller's copy of itself, which the one in the folder started and does not
  ; wait for: that one's file cannot go until it has ended, which may take a moment.
  StrCpy $0 0
  ${Do}
    Delete "$INSTDIR\Uninstall.exe"
    ${IfNot} ${FileExists} "$INSTDIR\Uninstall.exe"
    ${OrIf} $0 >= 100
      ${Break}
    ${EndIf}
    Sleep 100
    IntOp $0 $0 + 1
  ${Loop}
  RMDir "$INSTDIR"
SectionEnd
