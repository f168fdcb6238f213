# The shipped packages are generated at build time by the native content tool `lr_content`.
# On the Windows (cross) build this file builds that tool from the same source tree with the host
# compilers (an ExternalProject configured with LR_HOST_TOOLS_ONLY) and runs it into the program
# folder, together with the contact sheet of every species and tank. Included from the top level
# right after Lumareef.cmake; the targets are defined once the top level is done, when
# LR_PROGRAM_DIR is known.

function(lr_add_content_generation)
  include(ExternalProject)
  set(host_dir ${CMAKE_BINARY_DIR}/host-tools)
  set(tool ${host_dir}/bin/lr_content)
  # BUILD_ALWAYS: the inner build is incremental, so the tool is relinked (and the packages
  # regenerated) exactly when a source it depends on has changed.
  ExternalProject_Add(lr_host_tools
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${host_dir}
    CMAKE_GENERATOR ${CMAKE_GENERATOR}
    CMAKE_ARGS
      -DLR_HOST_TOOLS_ONLY=ON
      -DCMAKE_BUILD_TYPE=Release
      -DCMAKE_C_COMPILER=cc
      -DCMAKE_CXX_COMPILER=c++
      -DLR_WERROR=${LR_WERROR}
    BUILD_COMMAND ${CMAKE_COMMAND} --build ${host_dir} --target lr_content --parallel 4
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS ${tool}
  )
  set(sheet ${CMAKE_BINARY_DIR}/ContentSheet.png)
  # The pack installers' pictures (24-bit): every tank (Tank%04d.bmp, 154 x 114) and species
  # (Fish%04d.bmp, 82 x 42); a target that embeds one depends on lr_content_packages.
  set(pictures ${CMAKE_BINARY_DIR}/pack-pictures)
  # The settings dialog's resource pictures, compiled into the program by dialog/res/DialogArt.rc.
  set(dialog_art ${CMAKE_BINARY_DIR}/dialog-art)
  set(dialog_art_files FishRandom.bmp Tidewick.bmp Mute.ico Mute16.iconimage Mute32.iconimage Mute.icongroup
                       Volume.ico Volume16.iconimage Volume32.iconimage Volume.icongroup DialogArtSheet.png
                       MusicAddFile.bmp MusicAddList.bmp MusicAddDirs.bmp MusicDelFile.bmp MusicDelAlls.bmp
                       AlwaysOn.ico AlwaysOn16.iconimage AlwaysOn32.iconimage AlwaysOn.icongroup
                       Repeat.ico Repeat16.iconimage Repeat32.iconimage Repeat.icongroup
                       Random.ico Random16.iconimage Random32.iconimage Random.icongroup)
  list(TRANSFORM dialog_art_files PREPEND ${dialog_art}/)
  set(stamp ${CMAKE_BINARY_DIR}/content-generated.stamp)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${tool} --out ${LR_PROGRAM_DIR} --preview ${sheet} --pictures ${pictures} --dialog-art ${dialog_art}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${tool} lr_host_tools
    BYPRODUCTS ${LR_PROGRAM_DIR}/System.vmf ${sheet} ${pictures}/Tank0000.bmp ${pictures}/Fish1011.bmp
               ${dialog_art_files}
    COMMENT "Generating the shipped packages into ${LR_PROGRAM_DIR} (contact sheet: ${sheet})"
    VERBATIM
  )
  add_custom_target(lr_content_packages ALL DEPENDS ${stamp})
endfunction()

if(WIN32 AND NOT LR_HOST_TOOLS_ONLY)
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL lr_add_content_generation)
endif()
