# The core's and the window's tests, cross-built, run under Wine through CTest's emulator
# (scripts/windows passes packaging/windows/wine_run.sh as CMAKE_CROSSCOMPILING_EMULATOR), in a
# private Wine prefix; then checks of the program folder and of the installer.

# Wine reads Windows paths; its Z: drive is the Unix root.
set(wine_path "Z:$<TARGET_FILE_DIR:Qt6::Core>")
foreach(library IN LISTS KOLVARAN_MINGW_RUNTIME)
  get_filename_component(folder ${library} DIRECTORY)
  string(APPEND wine_path "\\;Z:${folder}")
endforeach()
set(prefix ${CMAKE_CURRENT_BINARY_DIR}/wineprefix)
# Wine offers the host's fonts to Windows programs; hidden, the tests see a Windows without the
# Liberation fonts, which only the program's own fonts folder can make up for.
set(no_fonts "FONTCONFIG_FILE=${CMAKE_CURRENT_SOURCE_DIR}/tests/no_system_fonts.conf")
set(wine_env "WINEPREFIX=${prefix}" "WINEPATH=${wine_path}" ${no_fonts}
             "QT_PLUGIN_PATH=Z:$<TARGET_FILE_DIR:Qt6::QWindowsIntegrationPlugin>/..")

add_test(NAME windows.wineprefix
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/prepare_prefix.sh ${prefix} desktop)
set_tests_properties(windows.wineprefix PROPERTIES
  FIXTURES_SETUP wineprefix ENVIRONMENT "${no_fonts}" TIMEOUT 300 LABELS "core;window")

# The tests watch for what they wait on (a window, a page's text, a test function's result, a
# process's end), each with a deadline of its own that grows with the machine's load, and say
# which one failed; TIMEOUT is only the last resort for a test that would never end, far above
# what a busy machine needs (CTest's SIGKILL leaves no message).
set(backstop 3600)

# Windows has no POSIX locale names: the Turkish runs name the setting as Windows does. Wine
# takes the user's regional setting (what QLocale::system() reports) from LC_ALL.
set(turkish "KOLVARAN_TEST_LOCALE=Turkish_Turkey.1254" "LC_ALL=tr_TR.UTF-8")
set(english "LC_ALL=C.UTF-8")
foreach(run IN ITEMS english turkish)
  add_test(NAME calc.windows.${run} COMMAND kolvaran_calc_tests)
  set_tests_properties(calc.windows.${run} PROPERTIES
    ENVIRONMENT "${wine_env};${${run}}" FIXTURES_REQUIRED wineprefix TIMEOUT 300 LABELS core)

  add_test(NAME window.windows.${run}
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/qtest_log.sh $<TARGET_FILE:kolvaran_window_tests>
            ${CMAKE_CURRENT_BINARY_DIR}/window.windows.${run}.txt)
  # Each in an Xvfb of its own (wine_run.sh); one at a time, because they share the prefix, whose
  # virtual desktop lives on the display of the program that started it.
  set_tests_properties(window.windows.${run} PROPERTIES
    ENVIRONMENT "${wine_env};${${run}};KOLVARAN_WINE_XVFB=1"
    FIXTURES_REQUIRED wineprefix RESOURCE_LOCK wineprefix-desktop TIMEOUT ${backstop} LABELS window)
endforeach()
# The program folder, its zip and the installer, made once for every check that reads them.
add_test(NAME windows.artefacts
  COMMAND ${CMAKE_COMMAND} --build ${PROJECT_BINARY_DIR} --target kolvaran_windows_artefacts)
set_tests_properties(windows.artefacts PROPERTIES FIXTURES_SETUP windows_artefacts TIMEOUT 300)

set(tests ${CMAKE_CURRENT_SOURCE_DIR}/tests)
# The window tests' watchdog, with a stand-in for the program: passed then hung, killed or silent.
add_test(NAME windows.qtest_log
  COMMAND ${tests}/qtest_log_test.sh ${CMAKE_CURRENT_BINARY_DIR}/qtest_log)
set_tests_properties(windows.qtest_log PROPERTIES TIMEOUT 300)
add_test(NAME windows.run_wine COMMAND ${tests}/run_wine_test.sh)
set_tests_properties(windows.run_wine PROPERTIES TIMEOUT 300)
add_test(NAME windows.program_folder
  COMMAND ${tests}/check_program.sh ${KOLVARAN_WINDOWS_OUTPUT}/Kolvaran
          ${artefact_base}-windows-x64.zip ${PROJECT_VERSION}
          ${tests}/expected_files.txt)
add_test(NAME windows.hardening
  COMMAND ${tests}/check_hardening.sh ${KOLVARAN_WINDOWS_OUTPUT}/Kolvaran
          ${PROJECT_BINARY_DIR}/compile_commands.json ${PROJECT_BINARY_DIR}/kolvaran.map
          $<TARGET_FILE:Qt6::Core> $<TARGET_FILE:Qt6::Gui> $<TARGET_FILE:Qt6::Widgets>
          $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin>
          $<TARGET_FILE:Qt6::QModernWindowsStylePlugin>)
# The last commit built twice more, from two clones (scripts/windows bundles it), with the cached
# Qt: the zip and the installer must come out the same bytes. The backstop: two builds on a busy
# machine, and diffoscope's reports when they differ, take minutes each.
add_test(NAME windows.reproducible
  COMMAND ${tests}/check_reproducible.sh ${KOLVARAN_WINDOWS_OUTPUT}/commit.bundle
          ${CMAKE_CURRENT_BINARY_DIR}/reproducible)
set_tests_properties(windows.reproducible PROPERTIES TIMEOUT ${backstop})
# Its report on a difference, on stand-ins for the artefacts.
add_test(NAME windows.reproducible.report
  COMMAND ${tests}/explain_difference_test.sh ${CMAKE_CURRENT_BINARY_DIR}/reproducible-report)
set_tests_properties(windows.reproducible.report PROPERTIES TIMEOUT 300)
# The MSI's times when wixl starts late, as on a loaded machine.
add_test(NAME windows.reproducible.msi_clock
  COMMAND ${tests}/msi_clock_test.sh ${CMAKE_CURRENT_BINARY_DIR}/reproducible-msi-clock)
set_tests_properties(windows.reproducible.msi_clock PROPERTIES TIMEOUT 300)
# The installer's tests start an Xvfb that picks its own display number and keep their Wine
# prefixes in folders of their own: they need no lock against each other or another run.
add_test(NAME windows.installer
  COMMAND ${tests}/installer_test.sh ${artefact_base}-setup.exe ${CMAKE_CURRENT_BINARY_DIR}/installer
          ${tests}/expected_files.txt)
set_tests_properties(windows.installer PROPERTIES ENVIRONMENT "${no_fonts}" TIMEOUT ${backstop})
add_test(NAME windows.installer.user
  COMMAND ${tests}/installer_user_test.sh ${artefact_base}-setup.exe
          ${CMAKE_CURRENT_BINARY_DIR}/installer-user ${tests}/expected_files.txt)
set_tests_properties(windows.installer.user PROPERTIES
  ENVIRONMENT "${no_fonts}" TIMEOUT ${backstop} LABELS windows)
foreach(language IN ITEMS turkish english)
  add_test(NAME windows.installer.pages.${language}
    COMMAND ${tests}/installer_pages_test.sh ${language} ${artefact_base}-setup.exe
            ${CMAKE_CURRENT_BINARY_DIR}/installer-pages ${KOLVARAN_WINDOWS_OUTPUT})
  set_tests_properties(windows.installer.pages.${language} PROPERTIES
    ENVIRONMENT "${no_fonts}" TIMEOUT ${backstop})
endforeach()

# The MSI with msiexec /qn: refused over the installer's installation; install, the worked
# example, an upgrade over a running Kolvaran, a refused downgrade, removal.
add_test(NAME windows.msi
  COMMAND ${tests}/msi_test.sh ${artefact_base}-x64.msi ${KOLVARAN_WINDOWS_OUTPUT}/Kolvaran
          ${CMAKE_CURRENT_BINARY_DIR}/msi ${tests}/expected_files.txt ${artefact_base}-setup.exe)
set_tests_properties(windows.msi PROPERTIES
  ENVIRONMENT "${no_fonts}" TIMEOUT ${backstop})

# A throwaway certificate signs the artefacts of this build, built again beside unsigned ones,
# with time stamps from a server of the test's own.
add_test(NAME windows.signing
  COMMAND ${tests}/signing_test.sh ${CMAKE_CURRENT_BINARY_DIR}/signing ${PROJECT_BINARY_DIR}
          ${PROJECT_VERSION} ${CMAKE_STRIP} ${CMAKE_CURRENT_SOURCE_DIR}/installer.nsi
          ${CMAKE_CURRENT_SOURCE_DIR}/kolvaran.ico ${CMAKE_CURRENT_SOURCE_DIR}/kolvaran.wxs)
set_tests_properties(windows.signing PROPERTIES
  ENVIRONMENT "${no_fonts}" TIMEOUT ${backstop})

add_test(NAME windows.deb_src_list
  COMMAND ${tests}/check_deb_src.sh ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_BINARY_DIR}/deb-src.list)
add_test(NAME windows.icon
  COMMAND ${tests}/check_icon.sh ${CMAKE_CURRENT_SOURCE_DIR}/kolvaran.ico
          ${PROJECT_SOURCE_DIR}/ui/icons/kolvaran.png)

# What a Windows screen reader gets: a UI Automation client of our own beside the installed program.
add_executable(kolvaran_uia_client ${tests}/uia_client.cpp)
target_link_libraries(kolvaran_uia_client PRIVATE ole32 oleaut32 uuid)
# One file, started by the test from the build folder, where no MinGW runtime DLL lies beside it.
target_link_options(kolvaran_uia_client PRIVATE -static)
kolvaran_warnings(kolvaran_uia_client)
add_test(NAME windows.uia
  COMMAND ${tests}/uia_test.sh ${artefact_base}-setup.exe $<TARGET_FILE:kolvaran_uia_client>
          ${tests}/uia_tree.txt ${CMAKE_CURRENT_BINARY_DIR}/uia)
set_tests_properties(windows.uia PROPERTIES
  ENVIRONMENT "${no_fonts}" TIMEOUT 300 LABELS screen-reader)

# The flag changed while the window runs, from the test's own process, in a prefix of its own: the
# flag is kept in the prefix, where the window tests beside it would find it.
find_package(Qt6 REQUIRED COMPONENTS Test)
add_executable(kolvaran_screen_reader_flag_tests ${tests}/screen_reader_flag_test.cpp)
# Beside the window tests, where the program's fonts folder is copied.
set_target_properties(kolvaran_screen_reader_flag_tests PROPERTIES AUTOMOC ON
  RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/ui/tests)
target_link_libraries(kolvaran_screen_reader_flag_tests PRIVATE kolvaran_ui Qt6::Test)
kolvaran_warnings(kolvaran_screen_reader_flag_tests)
set(reader_prefix ${CMAKE_CURRENT_BINARY_DIR}/wineprefix-reader)
add_test(NAME windows.wineprefix.reader COMMAND ${tests}/prepare_prefix.sh ${reader_prefix} desktop)
set_tests_properties(windows.wineprefix.reader PROPERTIES
  FIXTURES_SETUP wineprefix_reader ENVIRONMENT "${no_fonts}" TIMEOUT 300)
add_test(NAME window.windows.screen_reader_flag
  COMMAND ${tests}/qtest_log.sh $<TARGET_FILE:kolvaran_screen_reader_flag_tests>
          ${CMAKE_CURRENT_BINARY_DIR}/window.windows.screen_reader_flag.txt)
# A string replacement: a list operation would split WINEPATH at its escaped semicolons.
string(REPLACE "WINEPREFIX=${prefix}" "WINEPREFIX=${reader_prefix}" reader_env "${wine_env}")
set_tests_properties(window.windows.screen_reader_flag PROPERTIES
  ENVIRONMENT "${reader_env};${english};KOLVARAN_WINE_XVFB=1"
  FIXTURES_REQUIRED wineprefix_reader TIMEOUT 300 LABELS screen-reader)

# Every test of this tree checks the Windows program; all but the runs of the core's and the
# window's tests check its packaging, and those that read the program folder, the zip or the
# installer need them made first. The Turkish runs need the POSIX locale Wine takes the setting
# from.
get_property(windows_tests DIRECTORY PROPERTY TESTS)
foreach(test IN LISTS windows_tests)
  set_property(TEST ${test} APPEND PROPERTY LABELS windows)
  if(test MATCHES "^windows\\." AND NOT test MATCHES "^windows\\.wineprefix")
    set_property(TEST ${test} APPEND PROPERTY LABELS packaging)
  endif()
  if(test MATCHES "^windows\\.(program_folder|hardening|installer|uia|msi|signing)")
    set_property(TEST ${test} APPEND PROPERTY FIXTURES_REQUIRED windows_artefacts)
  endif()
  if(test MATCHES "turkish")
    set_property(TEST ${test} APPEND PROPERTY FIXTURES_REQUIRED tr_TR_locale)
  endif()
endforeach()
