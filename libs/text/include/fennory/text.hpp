#pragma once

#include "fennory/text/ascii.hpp"
#include "fennory/text/decimal.hpp"
#include "fennory/text/hex.hpp"
#include "fennory/text/percent.hpp"
#include "fennory/text/utf8.hpp"
#include "fennory/text/white_space.hpp"
