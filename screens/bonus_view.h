#pragma once
// The bonus view list.
bool ShowPreviousView();
