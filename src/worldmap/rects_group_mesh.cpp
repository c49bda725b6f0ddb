// TEMPORARY until the mesh classes land.
#include "worldmap/rects_group.h"
void RectsGroup::MakeMesh() {}
void RectsGroup::DestroyMesh() {}
void RectsGroup::Upload() { ++uploads_; }
