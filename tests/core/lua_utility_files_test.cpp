// The scripts' file functions kept inside the persistent data folder, the text hash, the one-time
// configuration copy and the device queries, called from real scripts on real files.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/lua_utility.h"
#include "core/lua_utility_lua.h"
#include "platform/assets/resources.h"
#include "platform/assets/texture_decoder.h"
#include "platform/core/application.h"
#include "platform/services/android.h"
#include "platform/services/services.h"
#include "support/content_fixture.h"
#include "support/lua_fixture.h"

namespace {

namespace fs = std::filesystem;
using engine::services::Services;
using testsupport::ReadFile;

// Runs scripts against two real folders: dir, which is the persistent data folder, and outside,
// which the file functions must leave untouched.
class LuaUtilityFilesTest : public testsupport::LuaManagerFixture {
 protected:
  void SetUp() override {
    LuaManagerFixture::SetUp();
    // The export list has to be in place before Ready, since it is read while the state is bound.
    LuaManager::SetExportList([] { return std::vector<engine::lua::RegisterFunction>{&RegisterLua}; });
    Ready({});
    Services::Reset();
    fs::create_directories(outside.path() / "secret");
    // By its name link_out lies in dir, but it resolves to the other folder. A check on the text
    // of the path alone would accept what lies behind it.
    fs::create_symlink(outside.path(), dir / "link_out");
  }
  void TearDown() override {
    // Services, export list, application paths and resources are all global state, so each is
    // reset before the next test.
    Services::Reset();
    LuaManager::SetExportList(nullptr);
    engine::Application::Reset();
    engine::Resources::Reset();
    LuaManagerFixture::TearDown();
  }
  // Runs the text with `path` as the global "path"; false when the script raised an error.
  bool Run(const std::string& text, const std::string& path = {}) {
    auto* state = LuaManager::Instance().GetMainState();
    // As a global the text reaches the script unchanged, with no need to escape quotes or
    // backslashes in it.
    state->SetGlobal("path", engine::lua::LuaValue(path));
    return state->DoString(text, "files").has_value();
  }
  engine::lua::LuaValue Global(const std::string& name) {
    return LuaManager::Instance().GetMainState()->GetGlobal(name);
  }
  testsupport::TempDir outside;
};

TEST_F(LuaUtilityFilesTest, FileCallsStayInsideThePersistentFolder) {
  struct Case {
    const char* name;
    std::string path;
    bool inside;
    fs::path lands;  // where an accepted call writes
  };
  const std::string out = outside.str();
  // The rows pair paths that look alike but end in different places. sub/../kept.txt has dots yet
  // stays inside, while the last row, the folder's own name plus an x, would pass a plain
  // comparison of text prefixes.
  const Case cases[] = {
      {"plain name", "notes.txt", true, dir / "notes.txt"},
      {"absolute inside", (dir / "sub/notes.txt").string(), true, dir / "sub/notes.txt"},
      {"dots that stay inside", (dir / "sub/../kept.txt").string(), true, dir / "kept.txt"},
      {"dots through a missing folder", (dir / "nope/../kept2.txt").string(), true, dir / "kept2.txt"},
      {"dots out", (dir / "../escaped.txt").string(), false, {}},
      {"relative dots out", "../escaped.txt", false, {}},
      {"absolute elsewhere", out + "/secret/plain.txt", false, {}},
      {"a symbolic link out", (dir / "link_out/secret/linked.txt").string(), false, {}},
      {"dots after a missing folder under the link", (dir / "link_out/x/../linked2.txt").string(), false, {}},
      {"a sibling with the folder's name as prefix", dir.str() + "x/prefix.txt", false, {}},
  };
  // Only sub is created. The folders nope and link_out/x stay missing, so their rows need a path
  // resolved without the folder being there.
  fs::create_directories(dir / "sub");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A refused path raises a script error, so each call must succeed exactly when the row is
    // inside. Appending, clearing and appending again leaves just bc, which shows both that
    // clearing empties the file and that it can be written again.
    EXPECT_EQ(Run("Lua.AppendFile(path, 'a')", c.path), c.inside);
    EXPECT_EQ(Run("Lua.ClearFile(path)", c.path), c.inside);
    EXPECT_EQ(Run("Lua.AppendFile(path, 'bc')", c.path), c.inside);
    EXPECT_EQ(Run("made = Lua.DirectoryCreate(path .. '.d').FullName", c.path), c.inside);
    // Asking whether a folder exists does not raise an error for a path outside; it answers false.
    ASSERT_TRUE(Run("exists = Lua.DirectoryExists(path .. '.d')", c.path));
    EXPECT_EQ(*Global("exists").As<bool>(), c.inside);
    if (c.inside) {
      EXPECT_EQ(ReadFile(c.lands), "bc");
      EXPECT_TRUE(fs::is_directory(c.lands.string() + ".d"));
    } else {
      EXPECT_TRUE(capture.contains("outside the persistent data folder"));
    }
    // Cleared after each row, so that a message from one row cannot satisfy the check in the next.
    capture.clear();
  }
  // Nothing at all reached the folders around the persistent one.
  EXPECT_FALSE(fs::exists(dir.path().parent_path() / "escaped.txt"));
  EXPECT_TRUE(fs::is_empty(outside.path() / "secret"));
  // The one entry left is the folder secret, which SetUp created.
  EXPECT_EQ(std::distance(fs::directory_iterator(outside.path()), fs::directory_iterator()), 1);
}

TEST_F(LuaUtilityFilesTest, ClearFileCreatesAnEmptyFileAndAppendWritesUtf8WithoutMark) {
  ASSERT_TRUE(Run("Lua.ClearFile(path)", (dir / "log.txt").string()));
  ASSERT_TRUE(fs::exists(dir / "log.txt"));
  EXPECT_EQ(fs::file_size(dir / "log.txt"), 0u);
  // The first call creates no second file and the next one continues at its end, so x follows
  // directly after the line break.
  ASSERT_TRUE(Run("Lua.AppendFile(path, 'grüße\\n'); Lua.AppendFile(path, 'x')", (dir / "log.txt").string()));
  // The two letters take two bytes each in UTF-8. The literal is split before the e because a hex
  // escape takes in all hex digits that follow, and e is one of them.
  EXPECT_EQ(ReadFile(dir / "log.txt"),
            "gr\xC3\xBC\xC3\x9F"
            "e\nx");
  // A folder where the file should be is a script error, not a silent no-op.
  fs::create_directories(dir / "folder");
  EXPECT_FALSE(Run("Lua.AppendFile(path, 'x')", (dir / "folder").string()));
}

TEST_F(LuaUtilityFilesTest, WriteBytesToFileSavesAJpegAndReportsFailuresByItsResult) {
  std::vector<std::uint8_t> pixels;
  // Twelve opaque pixels of four bytes each, one colour throughout. JPEG is lossy, so only the
  // size is compared after decoding.
  for (int i = 0; i < 4 * 3; ++i) pixels.insert(pixels.end(), {200, 10, 10, 255});
  engine::Texture2D picture("p", 4, 3, "rgba32", pixels);
  EXPECT_TRUE(Lua::WriteBytesToFile((dir / "p.jpg").string(), &picture));
  auto decoded = engine::DecodeImage(ReadFile(dir / "p.jpg"));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->width, 4);
  EXPECT_EQ(decoded->height, 3);
  // A JPEG file starts with the bytes FF D8.
  EXPECT_EQ(ReadFile(dir / "p.jpg").substr(0, 2), "\xFF\xD8");

  fs::create_directories(dir / "taken");
  // A folder already has this name, so the file cannot be written. That failure and a path outside
  // both return false.
  EXPECT_FALSE(Lua::WriteBytesToFile((dir / "taken").string(), &picture));
  EXPECT_TRUE(capture.contains("Failed to write bytes to file: " + (dir / "taken").string() + ", "));
  EXPECT_FALSE(Lua::WriteBytesToFile((dir / "link_out/secret/p.jpg").string(), &picture));
  EXPECT_TRUE(fs::is_empty(outside.path() / "secret"));

  engine::Texture2D raw("raw", 2, 2, "raw", {1, 2, 3});
  // A picture in the raw format and a null picture are errors of the caller and throw instead of
  // returning false.
  EXPECT_THROW(Lua::WriteBytesToFile((dir / "r.jpg").string(), &raw), std::invalid_argument);
  EXPECT_THROW(Lua::WriteBytesToFile((dir / "r.jpg").string(), nullptr), std::invalid_argument);
}

TEST_F(LuaUtilityFilesTest, Sha256IsLowerCaseHexOfTheUtf8Bytes) {
  // The first three texts are well-known test inputs for SHA-256. The third is 56 bytes long, so
  // the padding no longer fits in its block of 64 and a second block is needed. The others hold
  // characters beyond ASCII, whose digests depend on the text being hashed as UTF-8.
  const std::pair<std::string, std::string> vectors[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"\xC3\xA9", "4a99557e4033c3539de2eb65472017cad5f9557f7a0625a09f1c3f6e2ba69c4c"},
      {"Gr\xC3\xBC\xC3\x9F"
       "e, \xE4\xB8\x96\xE7\x95\x8C",
       "49837434716aa6f6917104cbba82bd5b8e82a970ddc5bfef7bcc45e3d6ea60b6"},
  };
  for (const auto& [text, digest] : vectors) {
    ASSERT_TRUE(Run("h = Lua.GetSHA256Hash(path)", text));
    // The value is kept in a local because the pointer taken from it on the next line must not
    // outlive it.
    const engine::lua::LuaValue h = Global("h");
    const std::string* got = h.As<std::string>();
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(*got, digest) << text;
  }
}

TEST_F(LuaUtilityFilesTest, LoadConfigCopiesTheBuiltInTextOnce) {
  testsupport::TempDir builtin;
  testsupport::BundleBuilder("builtin")
      .Add("resources/config.txt", "cfg=1")
      .WriteTo(builtin / engine::kBuiltinArchiveName);
  engine::Application::setBuiltinResourcesPath(builtin.str());
  engine::Resources::Reset();

  Lua::LoadConfig();  // no bundle folder yet: logged, nothing thrown, nothing written
  EXPECT_FALSE(fs::exists(dir / "lz4_spinenew/config"));
  EXPECT_TRUE(capture.contains("LoadConfig failed"));

  fs::create_directories(dir / "lz4_spinenew");
  // The second call finds the copy and leaves it alone, which is why the message is counted once.
  ASSERT_TRUE(Run("Lua.LoadConfig(); Lua.LoadConfig()"));
  EXPECT_EQ(ReadFile(dir / "lz4_spinenew/config"), "cfg=1");
  EXPECT_EQ(capture.count("Load Config From ResourceFolder"), 1u);

  testsupport::WriteFile(dir / "lz4_spinenew/config", "edited");
  Lua::LoadConfig();
  EXPECT_EQ(ReadFile(dir / "lz4_spinenew/config"), "edited");  // an existing copy is kept
}

TEST_F(LuaUtilityFilesTest, DeviceQueriesAskTheAndroidSideAndReleaseTheClass) {
  // The answers are set before the script runs. Here the Java side returns null, which must still
  // reach the script as a string.
  Services::Program("der.aradurereri.device.DeviceUtils", "GetCPU", nullptr);
  Services::Program("der.aradurereri.device.DeviceUtils", "GetMaxCpuFreq", 2400000);
  Services::Program("der.aradurereri.deviceBridge.DeviceHighLowCheck", "judgeDeviceLevel", 2);
  ASSERT_TRUE(Run("cpu = Lua.GetCPU(); freq = Lua.GetMaxCpuFreq(); level = Lua.GetAndroidDeviceLevel()"));
  EXPECT_EQ(*Global("cpu").As<std::string>(), "");  // "" rather than nil for a null answer
  EXPECT_EQ(*Global("freq").As<double>(), 2400000.0);
  EXPECT_EQ(*Global("level").As<double>(), 2.0);

  Services::Program("der.aradurereri.device.DeviceUtils", "GetCPU", "AArch64 Processor rev 4");
  ASSERT_TRUE(Run("cpu = Lua.GetCPU()"));
  EXPECT_EQ(*Global("cpu").As<std::string>(), "AArch64 Processor rev 4");

  // A failing Java call becomes a script error. The handle count is checked after it, so the class
  // has to be released on that path too.
  Services::ProgramFailure("der.aradurereri.device.DeviceUtils", "GetMaxCpuFreq", "no such method");
  EXPECT_FALSE(Run("Lua.GetMaxCpuFreq()"));
  EXPECT_EQ(engine::services::AndroidJavaClass::OpenHandles(), 0);
}

}  // namespace
