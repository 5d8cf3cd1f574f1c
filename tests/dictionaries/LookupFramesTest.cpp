#include "DictionaryFixture.h"
