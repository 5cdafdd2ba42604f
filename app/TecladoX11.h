#pragma once
// The X server's auto-repeat of a held key, as this program wants it, and the
// keyboard layout it runs.
#include <string>

// Asks the X server to send a held key's repeats as presses alone, without a release
// before each one (XKB's detectable auto-repeat, which other toolkits ask for too). With
// the releases, Qt tells a repeat from a real release only when the release and the
// press that follows arrive together; on a busy machine they often do not, and the
// guide's marks went off and on again at every repeat of a key held down. Nothing
// happens off X11.
void repeticionSinSoltar();

// The X server's XKB rule names (the root window's _XKB_RULES_NAMES, as setxkbmap
// -query reads them): rules, model, layouts, variants and options, each ended by a zero
// byte. Empty off X11 or when the server does not say.
std::string reglasXkb();
