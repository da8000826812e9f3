# Folder libraries and folder tests.
#
# tessik_library(<folder> [NO_QT] [LINKS libs...])
#   Builds tessik_<folder> from every .cpp in the calling folder (and its qt/
#   subfolder when present). Qt-free folders pass NO_QT; the others may use Qt,
#   but their engine files still include no widget headers.
#
# tessik_folder_tests(<folder> LIBS libs... [EXCLUDE names...])
#   Every *_test.cpp becomes a plain test, every *_guitest.cpp a GUI test
#   (offscreen), every *_gltest.cpp an OpenGL test (X display); the executable is
#   named <folder>_<file>. EXCLUDE names files (without .cpp) the folder builds
#   on its own.

set(TESSIK_QT_LIBS Qt6::Core Qt6::Gui Qt6::Widgets Qt6::PrintSupport Qt6::OpenGL
    Qt6::OpenGLWidgets Qt6::SerialPort Qt6::Network)

function(tessik_library folder)
  cmake_parse_arguments(L "NO_QT" "" "LINKS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
                                   ${CMAKE_CURRENT_SOURCE_DIR}/qt/*.cpp)
  if(srcs)
    add_library(tessik_${folder} STATIC ${srcs})
    set(scope PUBLIC)
  else()
    add_library(tessik_${folder} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_link_libraries(tessik_${folder} ${scope} ${L_LINKS})
  if(NOT L_NO_QT)
    target_link_libraries(tessik_${folder} ${scope} ${TESSIK_QT_LIBS})
  endif()
endfunction()

function(tessik_folder_tests folder)
  cmake_parse_arguments(T "" "" "LIBS;EXCLUDE" ${ARGN})
  file(GLOB plain CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  file(GLOB gui CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_guitest.cpp)
  file(GLOB gl CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_gltest.cpp)
  file(GLOB wm CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_wmtest.cpp)
  foreach(n ${T_EXCLUDE})
    list(REMOVE_ITEM plain ${CMAKE_CURRENT_SOURCE_DIR}/${n}.cpp)
    list(REMOVE_ITEM gui ${CMAKE_CURRENT_SOURCE_DIR}/${n}.cpp)
    list(REMOVE_ITEM gl ${CMAKE_CURRENT_SOURCE_DIR}/${n}.cpp)
    list(REMOVE_ITEM wm ${CMAKE_CURRENT_SOURCE_DIR}/${n}.cpp)
  endforeach()
  foreach(src ${plain})
    get_filename_component(n ${src} NAME_WE)
    tessik_test(${folder}_${n} SOURCES ${src} LIBS ${T_LIBS})
  endforeach()
  foreach(src ${gui})
    get_filename_component(n ${src} NAME_WE)
    tessik_test(${folder}_${n} GUI SOURCES ${src} LIBS ${T_LIBS})
  endforeach()
  foreach(src ${gl})
    get_filename_component(n ${src} NAME_WE)
    tessik_test(${folder}_${n} GL SOURCES ${src} LIBS ${T_LIBS})
  endforeach()
  foreach(src ${wm})
    get_filename_component(n ${src} NAME_WE)
    tessik_test(${folder}_${n} WM SOURCES ${src} LIBS ${T_LIBS})
  endforeach()
endfunction()
