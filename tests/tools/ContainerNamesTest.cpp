/*
 * Checks the rules for names inside a container: Normalized brings a name to one plain spelling or
 * refuses it, and Check looks for names in a list that cannot be extracted side by side.
 */
#include "tools/ContainerNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kind = ContainerNames::Problem::Kind;

TEST(ContainerNamesTest, NormalizedDropsDotsAndRepeatedSlashesAndRefusesWhatLeaves) {
    const std::vector<std::pair<std::string, std::string>> kept = {
        {"a.txt", "a.txt"}, {"./c", "c"}, {"a//b/", "a/b"}, {"a/./b", "a/b"}, {"Grüße", "Grüße"}};
    for (const auto& [name, normalized] : kept)
        EXPECT_EQ(ContainerNames::Normalized(name), normalized) << name;
    for (const std::string name : {"", ".", "./", "/x", "..", "a/../b", "a\\b", "C:x"})
        EXPECT_FALSE(ContainerNames::Normalized(name).has_value()) << name;
    // The explicit length keeps the zero byte in the name; a plain literal would end at "a", which
    // is a good name.
    EXPECT_FALSE(ContainerNames::Normalized(std::string_view("a\0b", 3)).has_value());
}

TEST(ContainerNamesTest, CheckFindsNamesThatCannotBeExtractedTogether) {
    struct Case {
        std::vector<std::string_view> Names;
        std::optional<Kind> What;
        const char* Name;
        const char* Other;
    };
    // In a file and folder clash, Name is the file whichever comes first in the list. "a-b" and
    // "a.b/c" begin with "a" but not with "a/", so they do not clash with the file "a".
    const std::vector<Case> cases = {
        {{}, std::nullopt, "", ""},
        {{"a", "b/c", "b/d", "a-b", "a.b/c"}, std::nullopt, "", ""},
        {{"ok", "../x"}, Kind::Unsafe, "../x", ""},
        {{"f", "f"}, Kind::Duplicate, "f", "f"},
        {{"c", "./c"}, Kind::Duplicate, "c", "./c"},
        {{"a", "a/b"}, Kind::FileAndFolder, "a", "a/b"},
        {{"x/y/z", "x/y"}, Kind::FileAndFolder, "x/y", "x/y/z"},
        {{"a/b/c", "a"}, Kind::FileAndFolder, "a", "a/b/c"},
    };
    for (const Case& c : cases) {
        const auto problem = ContainerNames::Check(c.Names);
        ASSERT_EQ(problem.has_value(), c.What.has_value()) << c.Names.size();
        if (!problem)
            continue;
        EXPECT_EQ(problem->What, *c.What);
        EXPECT_EQ(problem->Name, c.Name);
        EXPECT_EQ(problem->Other, c.Other);
    }
}

} // namespace
