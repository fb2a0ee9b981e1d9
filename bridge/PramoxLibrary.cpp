/*
 * Fills the table of entry points from the linked library. RoutineInstance is called at once; the
 * other functions are only stored for later calls.
 */
#include "bridge/PramoxLibrary.h"

PramoxLibrary PramoxLibrary::linked()
{
    PramoxLibrary library;
    library.routine = RoutineInstance(0);
    library.createMultimediaManager = &CreateMultimediaManager;
    library.createAudioEngine = &CreateAudioEngine;
    library.initVideoPreview = &InitVideoPreview;
    library.runVideoPreview = &RunVideoPreview;
    library.applyVideoDevice = &ApplyVideoDevice;
    library.termVideoPreview = &TermVideoPreview;
    return library;
}
