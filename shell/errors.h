#pragma once
// The archive-open failure: sets g_QuitRequest and shows the box
// "ファイルが存在しません。" / "エラーコード[0x%08x]". The run then ends.
#include <cstdint>

void ReportArchiveOpenError(uint32_t code);
