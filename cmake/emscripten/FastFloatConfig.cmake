# fast_float for emscripten builds: an include folder that holds its headers and nothing else of
# /usr/include (see ../emscripten.cmake).
if(NOT TARGET FastFloat::fast_float)
  find_path(KOLVARAN_FAST_FLOAT_HEADERS fast_float/fast_float.h PATHS /usr/include
            NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  set(headers_alone ${CMAKE_BINARY_DIR}/fast_float_headers)
  file(MAKE_DIRECTORY ${headers_alone})
  file(CREATE_LINK ${KOLVARAN_FAST_FLOAT_HEADERS}/fast_float ${headers_alone}/fast_float SYMBOLIC)
  add_library(FastFloat::fast_float INTERFACE IMPORTED)
  set_target_properties(FastFloat::fast_float PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES ${headers_alone})
endif()
set(FastFloat_FOUND TRUE)
