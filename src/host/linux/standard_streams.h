// The standard streams a program may be started without.
#pragma once

// Opens each of standard input, output and error that the program was started
// without (tarn 2>&-) on /dev/null, before anything else opens a file: else the next
// file opened, the display's connection say, would take its number, and what is
// written to the stream would go into it. Every program calls it first.
void OpenClosedStandardStreams();
