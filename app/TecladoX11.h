#pragma once
// The X server's auto-repeat of a held key, as this program wants it.

// Asks the X server to send a held key's repeats as presses alone, without a release
// before each one (XKB's detectable auto-repeat, which other toolkits ask for too). With
// the releases, Qt tells a repeat from a real release only when the release and the
// press that follows arrive together; on a busy machine they often do not, and the
// guide's marks went off and on again at every repeat of a key held down. Nothing
// happens off X11.
void repeticionSinSoltar();
