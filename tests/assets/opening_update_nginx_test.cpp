// The opening update against Debian's nginx serving the content folder: a real static server, as
// production uses.
#include <gtest/gtest.h>

#include "assets/res_manager.h"
#include "support/bsdiff_fixture.h"
#include "support/frame_driver.h"
#include "support/log_capture.h"
#include "support/nginx_server.h"
#include "support/update_fixture.h"

namespace {

using testsupport::RandomBytes;

TEST(OpeningUpdateNginxTest, DownloadsAndPatchesFromNginx) {
  // Machines without the nginx binary skip the test instead of failing it.
  if (!testsupport::NginxServer::Binary())
    GTEST_SKIP() << "nginx is not installed here (scripts/setup installs the Debian package \"nginx\")";
  testsupport::FrameDriver frames;
  testsupport::LogCapture log;
  testsupport::UpdateWorld world(frames, 1);
  const std::string v1 = RandomBytes(400000, 41);
  std::string v2 = v1;
  // The replacement has the same length, so v2 stays at 400000 bytes and differs from v1 only in
  // one stretch of 20000.
  v2.replace(100000, 20000, RandomBytes(20000, 42));
  world.ServerBundle("b1", 1, v1);
  world.ServerBundle("b2", 40, RandomBytes(2 << 20, 43));
  world.Publish();

  testsupport::NginxServer nginx;
  std::string error;
  ASSERT_TRUE(nginx.Start(world.ServerFolder(), world.root() / "nginx", error)) << error;
  // Has to come before Start so that the first request already goes to nginx; the request count at
  // the end checks this.
  world.UseContentServers(nginx.baseUrl());
  world.Start();
  ASSERT_TRUE(world.StepUntil([&] { return world.completed() && !world.updater(); }));
  EXPECT_EQ(testsupport::ReadFile(world.LocalFile("b1")), v1);
  EXPECT_EQ(testsupport::ReadFile(world.LocalFile("b2")), world.ServerBytes("b2"));

  // The next version comes as a patch from the same server.
  world.ServerBundle("b1", 1, v2);
  // The patch leads from v1, which the first run left on disk, to v2.
  world.ServerPatch(v1, v2);
  world.Publish();
  world.Restart();
  ASSERT_TRUE(world.StepUntil([&] { return world.completed() && !world.updater(); }));
  EXPECT_EQ(testsupport::ReadFile(world.LocalFile("b1")), v2);
  // A full download would end in the same bytes, so only the log line shows that the patch was
  // used.
  EXPECT_TRUE(log.contains("Patched:b1"));
  auto local = world.LocalBundlesMatch();
  ASSERT_TRUE(local);
  for (const auto& [bundle, matches] : *local) EXPECT_TRUE(matches) << bundle;
  EXPECT_EQ(world.cluster().requestCount(), 0u);  // nothing went to the built-in servers
  nginx.Stop();
}

}  // namespace
