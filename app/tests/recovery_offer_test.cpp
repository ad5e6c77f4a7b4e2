/// @file Contents kept by interrupted in-place saves are offered back at start.
#include "app/application/recovery_offer.h"

#include "platform/atomic_file.h"
#include "platform/folders.h"
#include "platform/inplace_copy.h"
#include "platform/resources.h"
#include "platform/testing/test_env.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/defs.h>

namespace {

std::string ReadBack(const std::string& path)
{
    std::string bytes;
    platform::ReadWholeFile(path, bytes);
    return bytes;
}

// What a writer killed in the middle of an in-place save leaves: the file
// with mixed bytes, and its old contents with a record in the recovery folder.
platform::LeftoverCopy Leave(const platform::testing::TempDir& dir, const std::string& name, pid_t dead)
{
    const std::string target = dir.Write(name, "NEW NEW old old");
    const std::string folder = platform::GetRecoveryFolder();
    platform::MakeFolders(folder, 0700);
    const std::string stem = folder + "/" + name + ".plumora-" + std::to_string(dead) + "-0";
    platform::WriteFileAtomically(stem + ".copy", "old old old old", nullptr, 0600);
    platform::WriteFileAtomically(stem + ".target", "15\n" + target, nullptr, 0600);
    return {stem + ".copy", stem + ".target", target, 15, true};
}

TEST(LeftoverCopies, AreOfferedBackAndNeverDeletedWithoutAnAnswer)
{
    ASSERT_TRUE(platform::Resources::Instance().Load()) << platform::Resources::Instance().Error();
    platform::testing::TempDir dir;
    const pid_t dead = fork();
    if (dead == 0)
        _exit(0);
    waitpid(dead, nullptr, 0);
    const auto yes = Leave(dir, "a.txt", dead);
    const auto no = Leave(dir, "b.txt", dead);
    const auto cancel = Leave(dir, "c.txt", dead);
    ASSERT_EQ(platform::FindLeftoverCopies().size(), 3u);

    platform::testing::ScriptedMessageBoxes boxes;
    // The folder lists in any order: answer by the file each box names.
    std::vector<std::string> order;
    for (const auto& copy : platform::FindLeftoverCopies())
        order.push_back(copy.targetPath);
    for (const auto& target : order)
        boxes.Answer(target == yes.targetPath ? wxYES : target == no.targetPath ? wxNO : wxCANCEL);
    EXPECT_EQ(app::OfferLeftoverCopies(nullptr), 3);
    ASSERT_EQ(boxes.Shown().size(), 3u);
    for (const auto& shown : boxes.Shown())
        EXPECT_EQ(shown.stringId, app::kLeftoverCopyOfferId);
    const std::string& first = boxes.Shown()[0].text;
    EXPECT_THAT(first, ::testing::HasSubstr(order[0]));
    EXPECT_THAT(first, ::testing::HasSubstr(".copy"));  // both files are named

    EXPECT_EQ(ReadBack(yes.targetPath), "old old old old");
    EXPECT_FALSE(std::filesystem::exists(yes.copyPath));
    EXPECT_EQ(ReadBack(no.targetPath), "NEW NEW old old");
    EXPECT_FALSE(std::filesystem::exists(no.copyPath));
    EXPECT_EQ(ReadBack(cancel.targetPath), "NEW NEW old old");
    EXPECT_TRUE(std::filesystem::exists(cancel.copyPath));
    // Asked again at the next start.
    ASSERT_EQ(platform::FindLeftoverCopies().size(), 1u);
    platform::RemoveLeftoverCopy(cancel);
}

}  // namespace
