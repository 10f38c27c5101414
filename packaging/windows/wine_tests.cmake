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
  FIXTURES_SETUP wineprefix ENVIRONMENT "${no_fonts}" TIMEOUT 300)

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
    ENVIRONMENT "${wine_env};${${run}}" FIXTURES_REQUIRED wineprefix TIMEOUT 300)

  add_test(NAME window.windows.${run}
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/qtest_log.sh $<TARGET_FILE:kolvaran_window_tests>
            ${CMAKE_CURRENT_BINARY_DIR}/window.windows.${run}.txt)
  # Each in an Xvfb of its own (wine_run.sh); one at a time, because they share the prefix, whose
  # virtual desktop lives on the display of the program that started it.
  set_tests_properties(window.windows.${run} PROPERTIES
    ENVIRONMENT "${wine_env};${${run}};KOLVARAN_WINE_XVFB=1"
    FIXTURES_REQUIRED wineprefix RESOURCE_LOCK wineprefix-desktop TIMEOUT ${backstop})
endforeach()

set(tests ${CMAKE_CURRENT_SOURCE_DIR}/tests)
# The window tests' watchdog, with a stand-in for the program: passed then hung, killed or silent.
add_test(NAME windows.qtest_log
  COMMAND ${tests}/qtest_log_test.sh ${CMAKE_CURRENT_BINARY_DIR}/qtest_log)
set_tests_properties(windows.qtest_log PROPERTIES TIMEOUT 300 LABELS windows)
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
# Qt: the zip and the installer must come out the same bytes.
add_test(NAME windows.reproducible
  COMMAND ${tests}/check_reproducible.sh ${KOLVARAN_WINDOWS_OUTPUT}/commit.bundle
          ${CMAKE_CURRENT_BINARY_DIR}/reproducible)
set_tests_properties(windows.reproducible PROPERTIES TIMEOUT 900)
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

add_test(NAME windows.deb_src_list
  COMMAND ${tests}/check_deb_src.sh ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_BINARY_DIR}/deb-src.list)
add_test(NAME windows.icon
  COMMAND ${tests}/check_icon.sh ${CMAKE_CURRENT_SOURCE_DIR}/kolvaran.ico
          ${PROJECT_SOURCE_DIR}/ui/icons/kolvaran.png)
