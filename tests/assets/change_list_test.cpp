// Version sets and change lists: the one-line text form and the binary object stream.
#include "assets/change_list.h"

#include <gtest/gtest.h>

#include <fstream>

#include "assets/modify_manifest.h"
#include "support/temp_dir.h"

namespace {

using ChangeList::BinarySerializer;
using ChangeList::FileCollection;
using TorvikHot::AssetsRes::ModifyManifest;

// The arguments are the two versions, then created folders, created files and deleted files; the
// last list is empty.
ChangeList::ChangeList Sample() { return {"v1", "v2", {"new"}, {"new/a.txt", "b.txt"}, {"old.txt"}, {}}; }

TEST(ChangeListTest, DescribesCollectionsAndMissingOnes) {
  ChangeList::ChangeList list = Sample();
  // A missing collection prints as [NULL], while an empty list inside a present one still prints
  // its heading and a bare tab.
  list.Modify.reset();
  EXPECT_EQ(list.Desc(),
            "Create Folders:\n\tnew\nFiles:\n\tnew/a.txt\n\tb.txt\nExtensions:\n\t"
            "\nDelete Folders:\n\t\nFiles:\n\told.txt\nExtensions:\n\t\nModify [NULL]");
  FileCollection c;
  // A null list leaves Files unset, which is not the same as empty.
  c.AddFiles(nullptr);
  EXPECT_FALSE(c.Files.has_value());
  std::vector<std::string> files{"a", "b", "a"};
  // Duplicates are dropped both within one call and across calls, keeping first-seen order: a, b,
  // a gives a, b, and adding b, c gives a, b, c.
  c.AddFiles(&files);
  std::vector<std::string> more{"b", "c"};
  c.AddFiles(&more);
  EXPECT_EQ(*c.Files, (std::vector<std::string>{"a", "b", "c"}));
}

TEST(ChangeListTest, RoundTripsThroughBytesAndFiles) {
  ChangeList::ChangeList list = Sample();
  // A missing collection must come back missing, not empty.
  list.Delete.reset();
  auto bytes = BinarySerializer::ConvertToBytes(list);
  ASSERT_TRUE(bytes.has_value());
  EXPECT_NE(bytes->find("ChangeList.FileCollection"), std::string::npos);
  EXPECT_NE(bytes->find("PathFrom"), std::string::npos);
  EXPECT_EQ(BinarySerializer::ConvertFromBytes(*bytes), list);

  testsupport::TempDir dir;
  const std::string path = (dir.path() / "changes.bin").string();
  EXPECT_EQ(BinarySerializer::SaveToBinary(Sample(), path), 0);
  EXPECT_EQ(BinarySerializer::LoadFromBinary(path), Sample());
  // Saving does not create parent folders; it returns -1.
  EXPECT_EQ(BinarySerializer::SaveToBinary(Sample(), (dir.path() / "no/such/folder/x").string()), -1);
  EXPECT_EQ(BinarySerializer::LoadFromBinary((dir.path() / "missing").string()), std::nullopt);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << "not a stream";
  EXPECT_EQ(BinarySerializer::LoadFromBinary(path), std::nullopt);
  // A stream of another class is a failure too: a collection on its own.
  std::string other = *bytes;
  // Both names are 21 characters long, so the rest of the stream keeps its layout and only the
  // class name is wrong.
  other.replace(other.find("ChangeList.ChangeList"), 21, "ChangeList.ChangeLisX");
  EXPECT_EQ(BinarySerializer::ConvertFromBytes(other), std::nullopt);
}

TEST(ModifyManifestTest, KeepsVersionsAndTheirBundlesInTheTextForm) {
  ModifyManifest m;
  m.AddBundle("1.0.2", "ui");
  m.AddBundle("1.0.2", "lua_main");
  // A key that is not a version is dropped without an error, so "lost" appears in no result.
  m.AddBundle("not a version", "lost");
  m.AddBundle("1.0.3", "map");
  // Names are sorted, whatever order they were added in. A comma ends each name and a bar ends
  // each version.
  EXPECT_EQ(m.ManifestDest(), "1.0.2=lua_main,ui,|1.0.3=map,|");
  EXPECT_EQ(m.GetBundles("1.0.3"), ModifyManifest::Names{"map"});
  // An unknown or unreadable version gives the union of all bundles rather than nothing.
  EXPECT_EQ(m.GetBundles("9.9"), m.TotalBundle());
  EXPECT_EQ(m.GetBundles("x"), (ModifyManifest::Names{"lua_main", "map", "ui"}));

  ModifyManifest read;
  // Only two entries survive: "bad" and the empty key are no versions, "1.0.4" has no names, "1.1"
  // has no equals sign, and the empty name between "ui" and "lua_main" is skipped.
  read.SetManifestDest("bad=zz,|1.0.2=ui,,lua_main,||1.0.4=|1.0.3=map,|=x,|1.1");
  EXPECT_EQ(read.ManifestDest(), m.ManifestDest());
  EXPECT_EQ(read.TotalBundle(), m.TotalBundle());
  read.SetManifestDest("1.0.2=only,");  // replaces that version's names
  EXPECT_EQ(read.GetBundles("1.0.2"), ModifyManifest::Names{"only"});
  read.Clear();
  EXPECT_EQ(read.ManifestDest(), "");
  EXPECT_TRUE(read.BundleList().empty());
}

}  // namespace
