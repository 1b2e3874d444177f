/*
 * Defines the name-plate globals: empty archive name and default rectangle at x 0.
 */
#include "archive/name_archive.h"

char g_NameArchive[NAME_ARCHIVE_BYTES] = {};
NamePlateRect g_NamePlateRect = {NAME_PLATE_DEFAULT_WIDTH, NAME_PLATE_DEFAULT_HEIGHT, 0,
                                 NAME_PLATE_DEFAULT_Y};
