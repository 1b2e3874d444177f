#pragma once
// The choice panel and its animation, drawn after the menu pages.
bool DrawChoiceLayers();
