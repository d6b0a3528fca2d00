// The pages' script. Rendering happens on the server; the script that sends a page's
// events (control, event, value, sequence) to "event" and applies the answer's patches
// by element id grows here. It runs without inline script: the page loads it with
// "defer" from the server's own origin.
'use strict';
