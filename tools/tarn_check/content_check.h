// The check of a content file (info.twc, app2.twc), read as the desktop reads it on
// every pass: its fields, its text's colours and bytes, and where the text is drawn.
#pragma once
#include <string>

// Name is read for window Window; its font is noted for the fonts' check (UseFont).
void CheckContent(const std::string& Name, int Window);
