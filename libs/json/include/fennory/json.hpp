#pragma once

#include "fennory/json/error.hpp"
#include "fennory/json/read.hpp"
#include "fennory/json/record.hpp"
#include "fennory/json/tagged.hpp"
#include "fennory/json/text_reader.hpp"
#include "fennory/json/value.hpp"
#include "fennory/json/write.hpp"
