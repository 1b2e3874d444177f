#pragma once
// "data05.odn" as the kit writes it: its content (a sprite archive whose entry k is sprite
// 1502 + k, or the music's sound archive) and raw frames after it. A raw frame n lies at
// n x W x H x 3 bytes, so the frames start at the first whole-frame offset past the content,
// which is padded with zeros up to there and stays readable as it was.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The first raw frame that lies wholly past `contentBytes` bytes.
int32_t KitFirstRawFrame(size_t contentBytes, size_t frameBytes);
// `content`, padded to a whole frame, then the frames (each W x H x 3 bytes in layer order).
// *first receives the number of the first frame appended.
std::string KitAppendRawFrames(const std::string& content, const std::vector<std::string>& frames,
                               size_t frameBytes, int32_t* first);
// Where the content ends: the end of the last entry of its kind-B picture index or of its
// sound index, or 0 when neither reads.
size_t KitData05ContentBytes(const std::string& bytes);
// One line about the content, then one per raw frame: its number and offset.
bool KitListData05(const std::string& bytes, int32_t width, int32_t height, std::string* report,
                   std::string* error);
