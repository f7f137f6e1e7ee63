// The Gerber run that the output dialog's Continue starts: the aperture
// table, then one file per artwork, and a clean end or abort.
#pragma once

namespace layps {

// During a run: only asks the run to stop.
void RunGerberOutput();
// Ends a run whose writer stopped: the file being written is deleted.
void AbortGerberRun();
// Gerber > Execute(Artworks): the output dialog in artwork mode, over the
// disabled main window until it closes.
void ExecuteGerberArtworks();
// Gerber > Execute(Mech.Plot): the same in mechanical plot mode.
void ExecuteGerberMechanicalPlot();
// Gerber > Execute(Template): the same, modal, in drill template mode.
void ExecuteGerberTemplate();

}  // namespace layps
