#pragma once
// The metamodel of package vel: built once per process in the meta registry,
// then the holder of a counted handle on every element of the schema.

#include "qd/zero/meta/AbstractMetaPackage.hpp"
#include "qd/zero/meta/Handles.hpp"

namespace qd::zero::meta {
class MetaRegistry;
class PropertySerializerRegistry;
} // namespace qd::zero::meta

class MetaPackageKor_datamodel : public qd::zero::meta::AbstractMetaPackage {
public:
    // The singleton, built by the first call (which registers the metamodel).
    // A build that fails throws and leaves nothing behind; the next call tries again.
    static MetaPackageKor_datamodel* getInstance();

    MetaPackageKor_datamodel(MetaPackageKor_datamodel const&) = delete;
    MetaPackageKor_datamodel& operator=(MetaPackageKor_datamodel const&) = delete;

    // One handle per schema element, in schema order: the packages, then each
    // class followed by its properties in index order, then each enumeration
    // followed by its literals in value order.
    qd::zero::meta::Package m_rootPackage;
    qd::zero::meta::Package m_velPackage;

    qd::zero::meta::Class m_ActorClass;
    qd::zero::meta::Property m_Actor_type;
    qd::zero::meta::Property m_Actor_birthTime;
    qd::zero::meta::Property m_Actor_lifespan;
    qd::zero::meta::Property m_Actor_parent;
    qd::zero::meta::Property m_Actor_pose;
    qd::zero::meta::Property m_Actor_attributes;
    qd::zero::meta::Property m_Actor_selfBehavior;
    qd::zero::meta::Property m_Actor_isComposite;
    qd::zero::meta::Property m_Actor_inhabitants;
    qd::zero::meta::Property m_Actor_scenarios;
    qd::zero::meta::Property m_Actor_actorGenerators;

    qd::zero::meta::Class m_ActorGeneratorClass;
    qd::zero::meta::Property m_ActorGenerator_name;
    qd::zero::meta::Property m_ActorGenerator_type;
    qd::zero::meta::Property m_ActorGenerator_functionName;
    qd::zero::meta::Property m_ActorGenerator_specifiedActors;

    qd::zero::meta::Class m_BehaviorClass;
    qd::zero::meta::Property m_Behavior_type;
    qd::zero::meta::Property m_Behavior_parameters;

    qd::zero::meta::Class m_BehaviorTypeClass;
    qd::zero::meta::Property m_BehaviorType_type;
    qd::zero::meta::Property m_BehaviorType_modelType;
    qd::zero::meta::Property m_BehaviorType_artifactLocation;
    qd::zero::meta::Property m_BehaviorType_simulationMode;
    qd::zero::meta::Property m_BehaviorType_coSimulationOption;

    qd::zero::meta::Class m_ScenarioDescriptorClass;
    qd::zero::meta::Property m_ScenarioDescriptor_world;
    qd::zero::meta::Property m_ScenarioDescriptor_simulationSettings;

    qd::zero::meta::Class m_SimulationSettingsClass;
    qd::zero::meta::Property m_SimulationSettings_synchronizationPeriod;
    qd::zero::meta::Property m_SimulationSettings_stopTime;

    qd::zero::meta::Class m_VariableClass;
    qd::zero::meta::Property m_Variable_name;
    qd::zero::meta::Property m_Variable_dataType;
    qd::zero::meta::Property m_Variable_busObjLocation;
    qd::zero::meta::Property m_Variable_dimensions;
    qd::zero::meta::Property m_Variable_value;

    qd::zero::meta::Enum m_ActorGeneratorTypeEnum;
    qd::zero::meta::EnumLiteral m_ActorGeneratorType_Specified;
    qd::zero::meta::EnumLiteral m_ActorGeneratorType_Function;

    qd::zero::meta::Enum m_BehaviorModelTypeEnum;
    qd::zero::meta::EnumLiteral m_BehaviorModelType_Flumoria;
    qd::zero::meta::EnumLiteral m_BehaviorModelType_Zanthobex;
    qd::zero::meta::EnumLiteral m_BehaviorModelType_Caskadeen;
    qd::zero::meta::EnumLiteral m_BehaviorModelType_Marlivet;

    qd::zero::meta::Enum m_CoSimulationOptionEnum;
    qd::zero::meta::EnumLiteral m_CoSimulationOption_InModel;
    qd::zero::meta::EnumLiteral m_CoSimulationOption_InSession;
    qd::zero::meta::EnumLiteral m_CoSimulationOption_LocalSession;
    qd::zero::meta::EnumLiteral m_CoSimulationOption_RemoteSession;

    qd::zero::meta::Enum m_SimulationModeEnum;
    qd::zero::meta::EnumLiteral m_SimulationMode_Interpreted;
    qd::zero::meta::EnumLiteral m_SimulationMode_Accelerated;
private:
    MetaPackageKor_datamodel();
    ~MetaPackageKor_datamodel() = default;

    void initialize();
    void instantiate_vel(qd::zero::meta::MetaRegistry* registry);
    void weave_vel(qd::zero::meta::MetaRegistry* registry, qd::zero::meta::PropertySerializerRegistry* serializers);
    void releaseHandles() noexcept;
};
