/*
 * Holds the shared button table, zeroed at start: flags 0, no button.
 */
#include "screens/option_records.h"

OptionButton g_OptionButtons[OPTION_BUTTON_COUNT] = {};
