// Creates the engine by its ProgID, as a late-bound client would, and prints
// its version.
var engine = new ActiveXObject("Kivcore.KivComEngine");
var v = engine.Version;
WScript.Echo("KIV engine (Kivcore.KivComEngine) version " + (v >> 8) + "." + (v & 255) + " (" + v + ")");
