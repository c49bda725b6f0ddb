#include "core/camera_render_sensor.h"

#include "platform/scene/type_registry.h"

// The camera's notices reach the sensor by these names.
ENGINE_REGISTER_TYPE(TorvikHot::CameraRenderSensor, "TorvikHot.CameraRenderSensor", LuaBehaviourBase,
                     .Method("OnPreCull", &TorvikHot::CameraRenderSensor::OnPreCull)
                         .Method("OnPreRender", &TorvikHot::CameraRenderSensor::OnPreRender)
                         .Method("OnPostRender", &TorvikHot::CameraRenderSensor::OnPostRender))
