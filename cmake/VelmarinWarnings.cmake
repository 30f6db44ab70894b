# Compile options for our own sources only; JUCE's module code keeps its own flags. GCC 12's
# dangling-pointer check misfires inside JUCE's ListenerList, which our sources inline (clang has
# no such check).
function(velmarin_warnings target)
    target_compile_options(${target} PRIVATE
        $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra>
        $<$<AND:$<COMPILE_LANGUAGE:CXX>,$<CXX_COMPILER_ID:GNU>>:-Wno-dangling-pointer>)
    # The engine is exact to the last bit in float: never let the compiler fuse multiply-adds.
    target_compile_options(${target} PRIVATE -ffp-contract=off)
endfunction()
