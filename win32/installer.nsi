; The installer of the Windows program: the program in its own folder under
; Program Files, a Start-menu entry, the program offered under "Open with"
; for .txt files, and an uninstaller. The 64-bit installer is a 64-bit
; program itself (the amd64 stub), the 32-bit one runs everywhere.
;   makensis -DVERSION=1.2.0.0 -DBITS=32|64 -DSTAGE=folder -DOUTFILE=setup.exe installer.nsi
!if ${BITS} == 64
  Target amd64-unicode
!else
  Unicode true
!endif
!include "x64.nsh"

!define NAME "Quobix7条码生成"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quobix7Barcode"
; "Open with" for .txt: a ProgID of our own, named among the type's
; OpenWithProgids; the type's default program stays as it was.
!define PROGID "Quobix7Barcode.txt"
!define CLASSES "Software\Classes"

Name "${NAME}"
OutFile "${OUTFILE}"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
!if ${BITS} == 64
  InstallDir "$PROGRAMFILES64\Quobix7"
!else
  InstallDir "$PROGRAMFILES\Quobix7"
!endif
VIProductVersion "${VERSION}"
VIAddVersionKey /LANG=2052 "ProductName" "${NAME}"
VIAddVersionKey /LANG=2052 "FileDescription" "${NAME}"
VIAddVersionKey /LANG=2052 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "LegalCopyright" "2026 Quobix7"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles
LoadLanguageFile "${NSISDIR}\Contrib\Language files\SimpChinese.nlf"

Function .onInit
!if ${BITS} == 64
  ${IfNot} ${RunningX64}
    MessageBox MB_OK|MB_ICONSTOP "This program needs a 64-bit Windows."
    Abort
  ${EndIf}
  SetRegView 64
!endif
FunctionEnd

Section "Install"
  SetOutPath "$INSTDIR"
  File "${STAGE}\quobix7-barcode.exe"
  File "${STAGE}\README-zh.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  SetShellVarContext all
  CreateShortcut "$SMPROGRAMS\${NAME}.lnk" "$INSTDIR\quobix7-barcode.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${NAME}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quobix7-barcode.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegStr HKLM "${CLASSES}\${PROGID}" "" "${NAME}"
  WriteRegStr HKLM "${CLASSES}\${PROGID}\DefaultIcon" "" '"$INSTDIR\quobix7-barcode.exe",0'
  WriteRegStr HKLM "${CLASSES}\${PROGID}\shell\open\command" "" '"$INSTDIR\quobix7-barcode.exe" "%1"'
  WriteRegStr HKLM "${CLASSES}\.txt\OpenWithProgids" "${PROGID}" ""
  ; SHCNE_ASSOCCHANGED: Explorer reads the associations again.
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

Function un.onInit
!if ${BITS} == 64
  SetRegView 64
!endif
FunctionEnd

Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\${NAME}.lnk"
  Delete "$INSTDIR\quobix7-barcode.exe"
  Delete "$INSTDIR\README-zh.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  ; Only our name among the type's OpenWithProgids: other programs' stay.
  DeleteRegValue HKLM "${CLASSES}\.txt\OpenWithProgids" "${PROGID}"
  DeleteRegKey HKLM "${CLASSES}\${PROGID}"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd
