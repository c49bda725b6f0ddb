/*
 * Lets scripts queue picture jobs: each binding reads its call arguments, counted from 1, passes
 * them to the ImageSyncTask function of the same name, and reports no results back.
 */
#include "assets/image_sync_task_lua.h"

#include "assets/image_sync_task.h"

namespace {

using engine::lua::CallContext;

int DownloadImage(CallContext& c) {
  ImageSyncTask::DownloadImage(c.Integer(1), c.String(2), c.String(3));
  return 0;
}
int UploadImage(CallContext& c) {
  ImageSyncTask::UploadImage(c.Integer(1), c.String(2));
  return 0;
}

}  // namespace

void RegisterImageSyncTask(engine::lua::ClassRegistry& registry) {
  registry.StaticClass("ImageSyncTask")
      .Method("DownloadImage", &DownloadImage)
      .Method("UploadImage", &UploadImage);
}
