// The names of movies, cutscene scripts and voices come from data and are
// only ever looked up through the application's resources. A name that
// could point out of the data folders (absolute, or with a ".." part) is
// refused before any lookup.
#ifndef GAME_RESOURCENAME_H
#define GAME_RESOURCENAME_H

// True for a name that is neither absolute nor holds a ".." part.
bool isPlainResourceName(char const* psName);

#endif // GAME_RESOURCENAME_H
