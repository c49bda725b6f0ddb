#pragma once
// Script sides of the strip lines and arcs:
//   PathLine.Create(material name, width, uScale, vSize), PathLine.GetMaterial(material name),
//   PathLine.InitiatePrepare(), PathLine.InitiateAdd(x, y, z); on a ribbon Initiate(from, to),
//   InitiatePush(), InitiateByBytes(bytes, startU) and the properties active, Color, Speed (read,
//   write), Group and Segments.
//   ParabolaLine: SetEndPoint(x, y, z), RefreshSelf(), GetPosition(time) and its fields
//   forwardTransform, duration, speedVector, speedX/Y/Z, Speed, Gravity, PointCount, material.
#include "platform/lua/lua_class.h"

void RegisterPathLine(engine::lua::ClassRegistry& registry);
void RegisterParabolaLine(engine::lua::ClassRegistry& registry);
