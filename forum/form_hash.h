#pragma once

#include "text/text.h"

namespace forum {

// The forum binds the search form to the visitor's session by a token that every page carries
// in its search form; a search posted with another token is refused. The program posts the
// token of the last page it fetched, so its searches go with the cookies it keeps.

// Keeps page's form token in form_hash. A page without one, or with one that is not a plain run
// of ASCII letters and digits (it goes into the form body as it stands), leaves form_hash as it
// was.
void take_form_hash(const text::Text& page, text::Text& form_hash);

}  // namespace forum
