// Uses the installed library as a downstream program would: creates simulation
// settings in a model, changes them in a transaction, abandons a second one,
// and checks what it reads back. Exits non-zero on any difference.

#include "model/SimulationSettings.hpp"

#include "qd/zero/Model.hpp"

#include <boost/uuid/nil_generator.hpp>

#include <cstdlib>
#include <iostream>

int main()
{
    qd::zero::Model const model = qd::zero::Model::create();
    vel::SimulationSettings::Builder builder(model);
    builder.setStopTime(10.0);
    auto const settings = qd::zero::handleCast<vel::SimulationSettings>(builder.create(boost::uuids::nil_uuid()));

    {
        qd::zero::Transaction transaction = model->beginTransaction(true);
        settings->setStopTime(25.0);
        transaction.commit();
    }
    {
        qd::zero::Transaction abandoned = model->beginTransaction(true);
        settings->setStopTime(99.0);
    }

    double const stopTime = settings->getStopTime();
    std::cout << "stop time after one commit and one abandon: " << stopTime << '\n';
    return stopTime == 25.0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
