#pragma once

#include "fennory/ooxml/cp437.hpp"
