// The resource-info record: where it is loaded from, what a missing one reads as, and the running
// engine's version tag.
#include "assets/res_info.h"

#include <gtest/gtest.h>

#include "assets/res_manager.h"
#include "core/custom_expression.h"
#include "platform/core/application.h"
#include "platform/core/system_info.h"
#include "support/content_fixture.h"
#include "support/frame_driver.h"
#include "support/log_capture.h"
#include "support/singleton_reset.h"
#include "support/temp_dir.h"

namespace {

// Builds the JSON by hand with type as the outer key: Record(3, "Pkg") gives {"ResInfo2":
// {"_reversion": 3, "_engineVersion": "Pkg"}}. The version is inserted unescaped, so it must not
// contain quotes.
std::string Record(int reversion, const std::string& engineVersion, const char* type = "ResInfo2") {
  return std::string(R"({")") + type + R"(": {"_reversion": )" + std::to_string(reversion) +
         R"(, "_engineVersion": ")" + engineVersion + R"("}})";
}

// Puts the record at the path ResInfo2 names, inside a bundle called "ui__". The move takes the
// builder out of the temporary before that dies.
testsupport::BundleBuilder UiBundle(const std::string& record) {
  return std::move(testsupport::BundleBuilder("ui__").Add(ResInfo2::_PATH, engine::AssetKind::Bytes, record));
}

class ResInfoTest : public ::testing::Test {
 protected:
  // Sends both lookup places into the temporary folder of this test. Neither bundle exists until a
  // test writes it.
  void SetUp() override {
    engine::Application::setPersistentDataPath((dir / "persistent").string());
    engine::Application::setDataPath((dir / "game.apk").string());
  }
  void WritePackage(const std::string& record) {
    testsupport::PackageBuilder().AddBundle(UiBundle(record)).WriteTo(dir / "game.apk");
  }
  void WriteLocal(const std::string& record) {
    std::filesystem::create_directories(dir / "persistent" / "lz4_spinenew");
    UiBundle(record).WriteTo(dir / "persistent" / "lz4_spinenew" / "ui__");
  }
  testsupport::TempDir dir;
  testsupport::SingletonReset fresh;
  testsupport::FrameDriver frames;
  testsupport::LogCapture log;
};

TEST_F(ResInfoTest, WithoutTheBundleTheTagIsUnknownAndTheRevisionZero) {
  // The package is there but has no "ui__" entry, so it is the bundle that is missing, not the
  // package.
  testsupport::PackageBuilder().Add("assets/other", "x").WriteTo(dir / "game.apk");
  EXPECT_EQ(ResInfo2::Instance(), nullptr);
  EXPECT_EQ(ResInfo2::EngineVersion(), "0000");
  EXPECT_EQ(ResInfo2::Reversion(), 0);
  EXPECT_TRUE(log.contains("Load ab ui__ from " + (dir / "game.apk").string() +
                           "!assets/ui__, result == null ? True"));
}

TEST_F(ResInfoTest, TheLocalBundleIsPreferredOverThePackageCopy) {
  WritePackage(Record(3, "Pkg"));
  EXPECT_EQ(ResInfo2::EngineVersion(), "Pkg");
  // Drops the record loaded from the package, so that the next call looks for the bundle again and
  // can find the local one.
  ResInfo2::ResetForTests();
  WriteLocal(Record(9, "Local"));
  EXPECT_EQ(ResInfo2::EngineVersion(), "Local");
  EXPECT_EQ(ResInfo2::Reversion(), 9);
  EXPECT_TRUE(log.contains("result == null ? False"));
}

TEST_F(ResInfoTest, OnlyAResInfo2RecordIsAccepted) {
  // A record under the wrong key, text that is not JSON, and a word where a number belongs: each
  // one reads as no record, without an exception.
  for (const std::string& bad : {Record(5, "Old", "ResInfo"), std::string("not json"),
                                 std::string(R"({"ResInfo2": {"_reversion": "five"}})")}) {
    ResInfo2::ResetForTests();
    WriteLocal(bad);
    EXPECT_EQ(ResInfo2::Instance(), nullptr) << bad;
  }
  // The older record reads only as itself.
  auto old = std::make_shared<engine::TextAsset>(engine::AssetKind::Bytes, "a", Record(5, "Old", "ResInfo"));
  ASSERT_TRUE(ResInfo::FromAsset(old.get()).has_value());
  EXPECT_EQ(ResInfo::FromAsset(old.get())->_reversion, 5);
  EXPECT_FALSE(ResInfo2::FromAsset(old.get()).has_value());
}

TEST_F(ResInfoTest, TheRunningEngineTagIsItsThreeNumbersRunTogether) {
  struct Case {
    const char* version;
    std::int64_t number;
  };
  // "2019.4.40f1" joins 2019, 4 and 40 into 2019440. "0.1.2" gives 012, which is 12 as a number,
  // and a fourth part is ignored. In the last case "1.2" has no third part, so the search moves on
  // to 3.4.5.
  for (const Case& c : {Case{"2019.4.40f1", 2019440}, Case{"0.1.2", 12}, Case{"v10.20.30.40", 102030},
                        Case{"1.2 and 3.4.5", 345}}) {
    engine::Application::setVersion(c.version);
    // The tag is the text CustomExpression makes of the number, so the expected value goes through
    // the same conversion.
    EXPECT_EQ(ResInfo2::RuntimeEngineVersion(), CustomExpression(c.number).ToString()) << c.version;
  }
  // Two parts are too few for a tag, and the call throws instead of returning a partial one.
  engine::Application::setVersion("2019.4");
  EXPECT_THROW(ResInfo2::RuntimeEngineVersion(), std::runtime_error);
}

TEST_F(ResInfoTest, AstcIsSupportedOnlyWhenAllTwelveFormatsAre) {
  EXPECT_FALSE(ResInfo2::SupportASTC());
  // Turns on each format below Count; taking a single one away afterwards must be enough to turn
  // the answer to false.
  for (int f = 0; f < static_cast<int>(engine::TextureFormat::Count); ++f)
    engine::SystemInfo::setTextureFormatSupported(static_cast<engine::TextureFormat>(f), true);
  EXPECT_TRUE(ResInfo2::SupportASTC());
  engine::SystemInfo::setTextureFormatSupported(engine::TextureFormat::ASTC_RGBA_12x12, false);
  EXPECT_FALSE(ResInfo2::SupportASTC());
}

}  // namespace
