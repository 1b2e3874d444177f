#pragma once
// The engine's own cursor and icon (resources/pictures) as the kit's pictures and PNG files.
#include <string>

#include "resources/pictures.h"
#include "tools/kit/picture_codec.h"

KitPicture KitResourcePicture(const ResourcePicture& picture);
// Writes each resource picture as NAME.png ("cursor.png", "icon.png") into outDir, which is
// made when missing.
bool KitWriteResourcePictures(const std::string& outDir, std::string* error);
