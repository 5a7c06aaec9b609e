# What keeps the three builds of the test command short on a small machine.
#
# Precompiled headers. Every source parses the same Qt headers again (QtCore's and QtTest's come
# to about 110,000 lines); compiled once per library or test folder, they are read back instead.
# GCC takes a precompiled header only where every macro it mentions is defined as when it was
# made, so these lists hold headers whose meaning does not change with the Qt modules a target
# links: QtTest's gui and widget halves do (QT_GUI_LIB, QT_WIDGETS_LIB) and stay out, and each
# test folder has its own, since QtTest's header mentions the folder (QT_TESTCASE_BUILDDIR).
# CMake compiles with -Winvalid-pch, so with BRINDLE_WERROR a header GCC refuses fails the build
# instead of making it slow without a word.
set(BRINDLE_PCH_CORE
  <algorithm> <functional> <memory> <optional> <vector>
  <QByteArray> <QDateTime> <QDebug> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QObject>
  <QString> <QStringList>)
set(BRINDLE_PCH_WIDGETS ${BRINDLE_PCH_CORE}
  <QApplication> <QHBoxLayout> <QLabel> <QPainter> <QVBoxLayout> <QWidget>)
set(BRINDLE_PCH_TEST <QtTest/qtestcase.h> <QSignalSpy> <QTemporaryDir>)

#   brindle_pch_target(target HEADERS header ... LIBRARIES lib ...)
# A target that only compiles a precompiled header, for others to reuse. GCC refuses the header
# where a macro defined when it was made is not defined alike, so it links only the libraries
# whose macros (QT_CORE_LIB, QT_WIDGETS_LIB, ...) every target reusing it has too.
function(brindle_pch_target target)
  cmake_parse_arguments(P "" "" "HEADERS;LIBRARIES" ${ARGN})
  add_library(${target} OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch_anchor.cpp)
  target_link_libraries(${target} PRIVATE ${P_LIBRARIES})
  target_precompile_headers(${target} PRIVATE ${P_HEADERS})
endfunction()

#   brindle_test_folder_pch([WIDGETS])
# Gives the tests of the calling folder one precompiled header; brindle_add_test uses it. WIDGETS
# adds the widget headers, for a folder whose every test links Qt Widgets.
function(brindle_test_folder_pch)
  cmake_parse_arguments(P "WIDGETS" "" "" ${ARGN})
  get_filename_component(folder "${CMAKE_CURRENT_SOURCE_DIR}" NAME)
  set(target tests_${folder}_pch)
  if(P_WIDGETS)
    brindle_pch_target(${target} HEADERS ${BRINDLE_PCH_WIDGETS} ${BRINDLE_PCH_TEST}
                       LIBRARIES Qt6::Test Qt6::Widgets)
  else()
    brindle_pch_target(${target} HEADERS ${BRINDLE_PCH_CORE} ${BRINDLE_PCH_TEST}
                       LIBRARIES Qt6::Test)
  endif()
  target_compile_options(${target} PRIVATE -g1) # as brindle_add_test compiles the tests
  set_property(DIRECTORY PROPERTY BRINDLE_TEST_PCH ${target})
endfunction()

#   brindle_use_folder_pch(target)
# Compiles `target` with its folder's precompiled header, where the folder has one.
function(brindle_use_folder_pch target)
  get_property(pch DIRECTORY PROPERTY BRINDLE_TEST_PCH)
  if(pch)
    target_precompile_headers(${target} REUSE_FROM ${pch})
  endif()
endfunction()

# lld links the tests' many programs, with their debug information, several times faster than
# the default linker; without it the build links as before.
find_program(BRINDLE_LLD NAMES ld.lld)
if(BRINDLE_LLD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_link_options(-fuse-ld=lld)
endif()
