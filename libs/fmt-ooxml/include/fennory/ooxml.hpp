#pragma once

#include "fennory/ooxml/content_types.hpp"
#include "fennory/ooxml/cp437.hpp"
#include "fennory/ooxml/package.hpp"
#include "fennory/ooxml/package_error.hpp"
#include "fennory/ooxml/part_deflater.hpp"
#include "fennory/ooxml/part_name.hpp"
#include "fennory/ooxml/relationships.hpp"
#include "fennory/ooxml/xml.hpp"
#include "fennory/ooxml/xml_writer.hpp"
