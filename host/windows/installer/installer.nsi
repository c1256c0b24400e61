; Setup program of Morvel KTL, built by scripts/package-windows with Debian's makensis. The script
; stages the program folder and passes with -D:
;   VERSION_TEXT       the program's version text, shown in the programs list (1.1.0+3)
;   VERSION_NUMBERS    the same version as four numbers, for the setup's version resource (1.1.0.3)
;   INSTALL_LIST       a generated include that installs every staged file and folder
;   UNINSTALL_LIST     a generated include that removes exactly those files and folders
;   ESTIMATED_SIZE_KB  the installed size in KiB, for the programs list
;   OUT_FILE           the setup program to write
; Installs for all users into Program Files\Morvel\KTL (64-bit folder and registry view), adds a
; Start-menu shortcut and an uninstaller listed among the installed programs. /S runs it silently.

!ifndef VERSION_TEXT | VERSION_NUMBERS | INSTALL_LIST | UNINSTALL_LIST | ESTIMATED_SIZE_KB | OUT_FILE
  !error "Build this with scripts/package-windows, which passes the defines it needs"
!endif

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true
ManifestSupportedOS all

!include LogicLib.nsh
!include MUI2.nsh

!define PRODUCT "Morvel KTL"
!define PUBLISHER "Morvel"
!define PROGRAM "MorvelKTL.exe"
!define UNINSTALLER "Uninstall.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\MorvelKTL"
!define SHORTCUT "$SMPROGRAMS\${PRODUCT}.lnk"
; The program's main window: its window class and title.
!define WINDOW_CLASS "UIHOST_RUNNER_WIN32_WINDOW"
!define WINDOW_TITLE "${PRODUCT}"

Name "${PRODUCT}"
OutFile "${OUT_FILE}"
; No InstallDir: .onInit chooses the folder, since InstallDirRegKey reads before the registry view
; can be set to 64-bit.
!define DEFAULT_FOLDER "$PROGRAMFILES64\Morvel\KTL"
BrandingText "${PRODUCT} ${VERSION_TEXT}"
ShowInstDetails show
ShowUninstDetails show

!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

VIProductVersion "${VERSION_NUMBERS}"
VIFileVersion "${VERSION_NUMBERS}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "Copyright (C) ${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION_NUMBERS}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${VERSION_NUMBERS}"

; Files of a running program cannot be replaced or removed: ask the user to close it first. A
; silent run cannot ask and stops instead.
!macro WAIT_FOR_PROGRAM_CLOSED prefix
  Function ${prefix}waitForProgramClosed
    check:
    FindWindow $0 "${WINDOW_CLASS}" "${WINDOW_TITLE}"
    ${If} $0 <> 0
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
        "${PRODUCT} is running. Close it, then choose Retry." /SD IDCANCEL IDRETRY check
      SetErrorLevel 2
      Quit
    ${EndIf}
  FunctionEnd
!macroend
!insertmacro WAIT_FOR_PROGRAM_CLOSED ""
!insertmacro WAIT_FOR_PROGRAM_CLOSED "un."

Function .onInit
  SetRegView 64
  SetShellVarContext all
  Call waitForProgramClosed
  ; A folder given with /D wins; else an installed copy is updated where it is.
  ${If} $INSTDIR == ""
    ReadRegStr $INSTDIR HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${EndIf}
  ${If} $INSTDIR == ""
    StrCpy $INSTDIR "${DEFAULT_FOLDER}"
  ${EndIf}
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
  Call un.waitForProgramClosed
FunctionEnd

; An earlier installation is removed by its own uninstaller first, so that files the new version
; no longer has do not stay behind.
Function removeEarlierInstallation
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == ""
  ${OrIfNot} ${FileExists} "$0\${UNINSTALLER}"
    Return
  ${EndIf}
  DetailPrint "Removing the installed version in $0"
  ClearErrors
  ; Waits for the uninstaller, which then runs in place and leaves itself behind.
  ExecWait '"$0\${UNINSTALLER}" /S _?=$0' $1
  ${If} ${Errors}
  ${OrIf} $1 <> 0
    DetailPrint "The installed version could not be removed completely; installing over it"
    Return
  ${EndIf}
  Delete "$0\${UNINSTALLER}"
  RMDir "$0"
FunctionEnd

Section "Install"
  Call removeEarlierInstallation

  !include "${INSTALL_LIST}"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  ; The shortcut starts the program in its own folder.
  SetOutPath "$INSTDIR"
  CreateShortCut "${SHORTCUT}" "$INSTDIR\${PROGRAM}" "" "$INSTDIR\${PROGRAM}" 0

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION_TEXT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${PROGRAM},0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" ${ESTIMATED_SIZE_KB}
SectionEnd

Section "Uninstall"
  ; Only what the setup installed goes, so nothing the user put into the folder is lost; a
  ; folder that still holds something stays.
  !include "${UNINSTALL_LIST}"
  Delete "$INSTDIR\${UNINSTALLER}"
  RMDir "$INSTDIR"
  ${If} "$INSTDIR" == "${DEFAULT_FOLDER}"
    RMDir "$PROGRAMFILES64\Morvel"
  ${EndIf}

  Delete "${SHORTCUT}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
