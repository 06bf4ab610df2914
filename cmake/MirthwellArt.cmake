# The game's pictures and sounds, made at build time from the sources in content/:
#   content/art/<family>/<name>.svg     -> <build>/package/content/sprites/<name>.png (rsvg-convert)
#   content/art/blocks/block_<n>.svg    -> block_<n>_left.png and block_<n>_right.png, the two halves a block
#                                          draws, each half of the 100 x 100 food
#   content/audio/recipes/<clip>.sox    -> <build>/package/content/audio/<the clip's file in clips.json> (sox),
#                                          fitted to the clip table's length; clips.json is copied beside them
# The game reads them through runner::BuiltContentFolder(); anything not built draws flat or plays silence.
option(MW_BUILD_ART "Rasterise the SVG art and synthesise the sounds into the package" ON)
set(MW_BUILT_CONTENT ${PROJECT_BINARY_DIR}/package/content)

function(mw_add_art_targets)
  find_program(MW_RSVG_CONVERT rsvg-convert)
  find_program(MW_SOX sox)
  if(NOT MW_RSVG_CONVERT OR NOT MW_SOX)
    message(FATAL_ERROR "The art and sound steps need rsvg-convert and sox (Debian: librsvg2-bin sox libsox-fmt-base; "
                        "scripts/install-deps.sh installs them), or configure with -DMW_BUILD_ART=OFF for flat shapes "
                        "and silence.")
  endif()
  set(src ${PROJECT_SOURCE_DIR}/content)
  set(sprites ${MW_BUILT_CONTENT}/sprites)
  file(GLOB_RECURSE svgs CONFIGURE_DEPENDS ${src}/art/*.svg)
  set(pngs "")
  set(seen "")
  foreach(svg IN LISTS svgs)
    get_filename_component(name ${svg} NAME_WE)
    get_filename_component(family ${svg} DIRECTORY)
    get_filename_component(family ${family} NAME)
    if(name IN_LIST seen)
      message(FATAL_ERROR "Two pictures are named ${name}: sprite names must be unique across content/art")
    endif()
    list(APPEND seen ${name})
    if(family STREQUAL "blocks")
      add_custom_command(OUTPUT ${sprites}/${name}_left.png ${sprites}/${name}_right.png
        COMMAND ${CMAKE_COMMAND} -E make_directory ${sprites}
        COMMAND ${MW_RSVG_CONVERT} --page-width 50 --page-height 100 --left=0 -o ${sprites}/${name}_left.png ${svg}
        COMMAND ${MW_RSVG_CONVERT} --page-width 50 --page-height 100 --left=-50 -o ${sprites}/${name}_right.png ${svg}
        DEPENDS ${svg} VERBATIM)
      list(APPEND pngs ${sprites}/${name}_left.png ${sprites}/${name}_right.png)
    else()
      add_custom_command(OUTPUT ${sprites}/${name}.png
        COMMAND ${CMAKE_COMMAND} -E make_directory ${sprites}
        COMMAND ${MW_RSVG_CONVERT} -o ${sprites}/${name}.png ${svg}
        DEPENDS ${svg} VERBATIM)
      list(APPEND pngs ${sprites}/${name}.png)
    endif()
  endforeach()
  add_custom_target(mw_art ALL DEPENDS ${pngs})

  set(table ${src}/audio/clips.json)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${table})
  file(READ ${table} json)
  file(GLOB recipes CONFIGURE_DEPENDS ${src}/audio/recipes/*.sox)
  set(clips ${MW_BUILT_CONTENT}/audio/clips.json)
  add_custom_command(OUTPUT ${clips}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${table} ${clips}
    DEPENDS ${table} VERBATIM)
  set(oggs ${clips})
  foreach(recipe IN LISTS recipes)
    get_filename_component(name ${recipe} NAME_WE)
    string(JSON file ERROR_VARIABLE bad GET "${json}" clips ${name} file)
    if(bad)
      message(FATAL_ERROR "${recipe}: the clip table has no clip ${name} with a file")
    endif()
    if(file MATCHES "\\.\\." OR IS_ABSOLUTE "${file}")
      message(FATAL_ERROR "${name}: its file ${file} must stay inside the audio folder")
    endif()
    set(out ${MW_BUILT_CONTENT}/audio/${file})
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -DSOX=${MW_SOX} -DRECIPE=${recipe} -DCLIPS=${table} -DNAME=${name} -DOUT=${out}
        -P ${PROJECT_SOURCE_DIR}/cmake/SynthClip.cmake
      DEPENDS ${recipe} ${table} ${PROJECT_SOURCE_DIR}/cmake/SynthClip.cmake
      COMMENT "Synthesising ${name}" VERBATIM)
    list(APPEND oggs ${out})
  endforeach()
  add_custom_target(mw_sounds ALL DEPENDS ${oggs})
endfunction()
