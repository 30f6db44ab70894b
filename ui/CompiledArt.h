#pragma once

#include <cstddef>

/** The art compiled into the program (a source generated at build time by velmarin-artgen): each
    file by its name, for example "organ-board.png", "plus.path" or "Roboto-Bold.ttf". Only
    Resources.cpp reads it. */
namespace velmarin::resources
{
struct CompiledFile
{
    const char* name;
    const char* data;
    std::size_t size;
};

extern const CompiledFile compiledFiles[];
extern const std::size_t compiledFileCount;
} // namespace velmarin::resources
