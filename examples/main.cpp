// Loads the scenario-model library as a host module and prints the metamodel
// it registered with the meta registry.
//
//   kor_example [path/to/libkor_datamodel.so]

#include "MetamodelPrinter.hpp"
#include "ModuleLoader.hpp"

#include <exception>
#include <iostream>

int main(int argc, char** argv)
{
    std::string const libraryPath = argc > 1 ? argv[1] : KOR_DATAMODEL_LIBRARY;
    try {
        void* module = kor_example::loadModule(libraryPath);
        kor_example::startMetamodel(module);
        kor_example::printMetamodel(std::cout);
    } catch (std::exception const& e) {
        std::cerr << "kor_example: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
