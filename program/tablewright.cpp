/*
 * Resolves a program-relative file name against the program folder through platform::resolve.
 */
#include "program/tablewright.hpp"

#include "platform/files/files.hpp"

namespace tw {

std::filesystem::path Tablewright::path_of(std::string_view relative) const {
    return platform::resolve(folder(), relative);
}

}  // namespace tw
