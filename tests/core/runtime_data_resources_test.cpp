// The build-time record read from the built-in archive.
#include "core/runtime_data_resources.h"

#include <gtest/gtest.h>

#include "core/runtime_data.h"
#include "platform/assets/resources.h"
#include "platform/core/application.h"
#include "support/content_fixture.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

// The record, the application settings and the resources are process-wide, so they are reset
// around the tests to keep one archive from showing through in the next. TearDown runs before the
// members are destroyed, so the resources are released while dir still exists.
class RuntimeDataResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override { RuntimeData::ResetForTests(); }
  void TearDown() override {
    RuntimeData::ResetForTests();
    engine::Application::Reset();
    engine::Resources::Reset();
  }
  // Builds a built-in archive holding the given record and points the application at it. An empty
  // string leaves the record's entry out altogether, which is how the missing-resource case is
  // made; the text entry is written either way.
  void Archive(const std::string& record) {
    testsupport::BundleBuilder builtin("builtin");
    if (!record.empty()) builtin.Add("resources/RuntimeData.json", record);
    builtin.Add("resources/Text/string_en.txt", "[]").WriteTo(dir / engine::kBuiltinArchiveName);
    engine::Application::setBuiltinResourcesPath(dir.str());
    engine::Resources::Reset();
  }
  testsupport::TempDir dir;
  testsupport::LogCapture capture;
};

TEST_F(RuntimeDataResourcesTest, TheRecordComesFromTheBuiltinResourceOnce) {
  Archive(R"({"_version": "1.4.2", "_channel": "store", "_serverSSOUrls": ["http://127.0.0.1:1/"],
              "_afDevKey": "dev-key-123"})");
  UseBuiltinRuntimeData();
  const RuntimeData& first = RuntimeData::Instance();
  EXPECT_EQ(RuntimeData::Version(), "1.4.2");
  EXPECT_EQ(RuntimeData::Channel(), "store");
  EXPECT_EQ(RuntimeData::ServerSSOUrls().size(), 1u);
  EXPECT_EQ(RuntimeData::WiFiDownloadLimit(), 20480);  // omitted: the defaults
  EXPECT_EQ(RuntimeData::CellDownloadLimit(), 15360);
  // The new archive replaces the old one on disk, yet the version must stay 1.4.2 and the instance
  // keep its address.
  Archive(R"({"_version": "9"})");  // read once per process
  EXPECT_EQ(&RuntimeData::Instance(), &first);
  EXPECT_EQ(RuntimeData::Version(), "1.4.2");
  EXPECT_FALSE(capture.contains("dev-key-123"));
}

TEST_F(RuntimeDataResourcesTest, WithoutTheResourceTheDefaultsHold) {
  Archive("");
  UseBuiltinRuntimeData();
  EXPECT_EQ(RuntimeData::Version(), "");
  EXPECT_TRUE(RuntimeData::ServerSSOUrls().empty());
  EXPECT_EQ(RuntimeData::WiFiDownloadLimit(), 20480);
}

}  // namespace
