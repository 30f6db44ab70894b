# The generators run while building (they make the compiled-in art and sample banks); they are not
# what a sanitizer or fuzzing build is for, and instrumenting their copy of JUCE's graphics code
# only lengthens the build before the engine can start compiling.

# Drops the sanitizer and fuzzer options that the top level gives every target.
function(velmarin_build_time_tool target)
    foreach(property COMPILE_OPTIONS LINK_OPTIONS)
        get_target_property(options ${target} ${property})
        if(options)
            list(FILTER options EXCLUDE REGEX "^-fsanitize")
            set_target_properties(${target} PROPERTIES ${property} "${options}")
        endif()
    endforeach()
endfunction()

# A folder with a build of this project whose generators to run instead of building them here
# (a sanitizer build beside a release build takes the release build's: the output is the same).
set(VELMARIN_GENERATORS_FROM "" CACHE PATH
    "Build folder whose velmarin-artgen and velmarin-bankgen to use instead of building them")

# Defines the generator target NAME: built from the given sources, or imported from
# VELMARIN_GENERATORS_FROM at RELATIVE_PATH.
function(velmarin_generator name relative_path)
    if(VELMARIN_GENERATORS_FROM)
        set(location "${VELMARIN_GENERATORS_FROM}/${relative_path}")
        if(NOT EXISTS "${location}")
            message(FATAL_ERROR "VELMARIN_GENERATORS_FROM: no ${name} at ${location} (build that folder first)")
        endif()
        add_executable(${name} IMPORTED GLOBAL)
        set_target_properties(${name} PROPERTIES IMPORTED_LOCATION "${location}")
        set(velmarin_generator_imported TRUE PARENT_SCOPE)
    else()
        set(velmarin_generator_imported FALSE PARENT_SCOPE)
    endif()
endfunction()
