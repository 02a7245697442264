# SPDX-License-Identifier: GPL-3.0-or-later
# Installation: the programs and the model side by side in a private folder (the programs
# load the model from their own folder), links to the programs in bin/, a desktop entry and
# the icon.
if(GLYRA_FUZZ)
  return()
endif()
include(GNUInstallDirs)

set(GLYRA_INSTALL_PRIVATEDIR "lib/glyra" CACHE STRING
    "Folder, relative to the prefix, for the programs and their model")

set(_glyra_programs)
foreach(t glyra glyra-ocr)
  if(TARGET ${t})
    list(APPEND _glyra_programs ${t})
  endif()
endforeach()
if(NOT _glyra_programs)
  return()
endif()
install(TARGETS ${_glyra_programs} RUNTIME DESTINATION ${GLYRA_INSTALL_PRIVATEDIR})

set(_glyra_model)
foreach(f matrix.dat param.dat model.txt frequencies.txt words.txt)
  if(EXISTS ${PROJECT_SOURCE_DIR}/model/${f})
    list(APPEND _glyra_model ${PROJECT_SOURCE_DIR}/model/${f})
  endif()
endforeach()
install(FILES ${_glyra_model} DESTINATION ${GLYRA_INSTALL_PRIVATEDIR})
# The model for black-and-white scans, in its own folder beside the main one.
set(_glyra_bilevel)
foreach(f matrix.dat param.dat model.txt)
  if(EXISTS ${PROJECT_SOURCE_DIR}/model/bilevel/${f})
    list(APPEND _glyra_bilevel ${PROJECT_SOURCE_DIR}/model/bilevel/${f})
  endif()
endforeach()
install(FILES ${_glyra_bilevel} DESTINATION ${GLYRA_INSTALL_PRIVATEDIR}/bilevel)
# Its model of thin strokes, in a folder of its own inside it.
set(_glyra_thin)
foreach(f matrix.dat param.dat model.txt)
  if(EXISTS ${PROJECT_SOURCE_DIR}/model/bilevel/thin/${f})
    list(APPEND _glyra_thin ${PROJECT_SOURCE_DIR}/model/bilevel/thin/${f})
  endif()
endforeach()
install(FILES ${_glyra_thin} DESTINATION ${GLYRA_INSTALL_PRIVATEDIR}/bilevel/thin)

# Relative links, so that the installed tree can be moved (and packaged with DESTDIR).
file(RELATIVE_PATH _glyra_link_target /${CMAKE_INSTALL_BINDIR} /${GLYRA_INSTALL_PRIVATEDIR})
foreach(t ${_glyra_programs})
  install(CODE "
    set(_dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(MAKE_DIRECTORY \"\${_dir}\")
    file(REMOVE \"\${_dir}/${t}\")
    file(CREATE_LINK \"${_glyra_link_target}/${t}\" \"\${_dir}/${t}\" SYMBOLIC)
    message(STATUS \"Installing: \${_dir}/${t} -> ${_glyra_link_target}/${t}\")")
endforeach()

if(TARGET glyra)
  # The entry names the program by its installed path, known only when installing.
  install(CODE "
    file(READ \"${PROJECT_SOURCE_DIR}/resources/glyra.desktop.in\" _entry)
    string(REPLACE \"@GLYRA_BINDIR@\" \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\" _entry \"\${_entry}\")
    set(_file \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications/glyra.desktop\")
    file(WRITE \"\${_file}\" \"\${_entry}\")
    message(STATUS \"Installing: \${_file}\")")
  install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/glyra.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  foreach(n 16 32 48 64 128 256)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/glyra-${n}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${n}x${n}/apps RENAME glyra.png)
  endforeach()
endif()
