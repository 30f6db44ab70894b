# Warnings for our own sources only; JUCE's module code keeps its own flags. GCC 12's
# dangling-pointer check misfires inside JUCE's ListenerList, which our sources inline.
function(velmarin_warnings target)
    target_compile_options(${target} PRIVATE
        $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra>
        $<$<AND:$<COMPILE_LANGUAGE:CXX>,$<CXX_COMPILER_ID:GNU>>:-Wno-dangling-pointer>)
endfunction()
