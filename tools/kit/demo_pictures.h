#pragma once
// The demo's picture archives ("Data00.odn", "Data07.odn", "data01.odn", "data08.odn"),
// drawn from the description demo/pictures/pictures.txt.
#include <string>

bool BuildDemoPictures(const std::string& demoSourceDir, const std::string& outGameDir,
                       std::string* error);
