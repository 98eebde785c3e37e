<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>AbstractIssueTracker</name>
    <message>
        <source>Open the list of outstanding issues</source>
        <translation>Ouvrir la liste des problèmes en suspens</translation>
    </message>
    <message>
        <source>Show Issues...</source>
        <translation>Afficher les problèmes...</translation>
    </message>
</context>
<context>
    <name>AbstractScheduleView</name>
    <message>
        <source>Create schedule event here...</source>
        <translation>Créer un événement ici...</translation>
    </message>
    <message>
        <source>Remove preceding events</source>
        <translation>Supprimer les événements précédents</translation>
    </message>
    <message>
        <source>Edit...</source>
        <translation>Modifier...</translation>
    </message>
    <message>
        <source>Duplicate... (%1 Drag)</source>
        <translation>Dupliquer... (%1 + glisser)</translation>
    </message>
    <message>
        <source>Delete schedule event</source>
        <translation>Supprimer l&apos;événement</translation>
    </message>
    <message>
        <source>Separate this instance</source>
        <translation>Détacher cette occurrence</translation>
    </message>
    <message>
        <source>Delete this instance</source>
        <translation>Supprimer cette occurrence</translation>
    </message>
</context>
<context>
    <name>Advatek</name>
    <message>
        <source>Port %1</source>
        <translation>Port %1</translation>
    </message>
</context>
<context>
    <name>ArchiveObjectModel</name>
    <message>
        <source>User</source>
        <translation>Utilisateur</translation>
    </message>
    <message>
        <source>Access Level</source>
        <translation>Niveau d&apos;accès</translation>
    </message>
</context>
<context>
    <name>AstroTimeEdit</name>
    <message>
        <source>Nautical dawn</source>
        <translation>Aube nautique</translation>
    </message>
    <message>
        <source>Civil dawn</source>
        <translation>Aube civile</translation>
    </message>
    <message>
        <source>Sunrise</source>
        <translation>Lever du soleil</translation>
    </message>
    <message>
        <source>Sunset</source>
        <translation>Coucher du soleil</translation>
    </message>
    <message>
        <source>Civil dusk</source>
        <translation>Crépuscule civil</translation>
    </message>
    <message>
        <source>Nautical dusk</source>
        <translation>Crépuscule nautique</translation>
    </message>
    <message>
        <source> min</source>
        <translation> min</translation>
    </message>
    <message>
        <source>Offset</source>
        <translation>Décalage</translation>
    </message>
</context>
<context>
    <name>ChangePasswordWidget</name>
    <message>
        <source>Enter old password</source>
        <translation>Saisissez l&apos;ancien mot de passe</translation>
    </message>
    <message>
        <source>Enter new password</source>
        <translation>Saisissez le nouveau mot de passe</translation>
    </message>
    <message>
        <source>Re-enter new password</source>
        <translation>Confirmez le nouveau mot de passe</translation>
    </message>
    <message>
        <source>Incorrect password entered</source>
        <translation>Mot de passe incorrect</translation>
    </message>
    <message>
        <source>New passwords do not match</source>
        <translation>Les nouveaux mots de passe ne correspondent pas</translation>
    </message>
</context>
<context>
    <name>ControllerModel</name>
    <message>
        <source>Also claimed by the device at %1</source>
        <translation>Également revendiqué par l&apos;appareil à %1</translation>
    </message>
    <message>
        <source>Waiting for a free connection</source>
        <translation>En attente d&apos;une connexion libre</translation>
    </message>
    <message>
        <source>More controllers are reached at typed addresses than the open-files limit leaves room for. This one is connected as soon as another connection ends.</source>
        <translation>Plus de contrôleurs sont joints à des adresses saisies que la limite de fichiers ouverts ne le permet. Celui-ci est connecté dès qu&apos;une autre connexion se termine.</translation>
    </message>
    <message>
        <source>Project</source>
        <translation>Projet</translation>
    </message>
    <message>
        <source>Replication</source>
        <translation>Réplication</translation>
    </message>
    <message>
        <source>Controller</source>
        <translation>Contrôleur</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Serial Number</source>
        <translation>Numéro de série</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Adresse</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>En ligne</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>État</translation>
    </message>
    <message>
        <source>Firmware</source>
        <translation>Micrologiciel</translation>
    </message>
    <message>
        <source>Correct Project</source>
        <translation>Projet correct</translation>
    </message>
    <message>
        <source>Correct Revision</source>
        <translation>Révision correcte</translation>
    </message>
    <message>
        <source>Location Data State</source>
        <translation>État des données du site</translation>
    </message>
    <message>
        <source>Wrong Network</source>
        <translation>Mauvais réseau</translation>
    </message>
    <message>
        <source>Wrong Firmware</source>
        <translation>Mauvais micrologiciel</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Hors ligne</translation>
    </message>
    <message>
        <source>All controllers are online</source>
        <translation>Tous les contrôleurs sont en ligne</translation>
    </message>
    <message>
        <source>%1 of %2 controllers are online</source>
        <translation>%1 contrôleurs sur %2 sont en ligne</translation>
    </message>
    <message>
        <source>The controller&apos;s project is incorrect</source>
        <translation>Le projet du contrôleur est incorrect</translation>
    </message>
    <message>
        <source>The controller&apos;s project revision is unknown</source>
        <translation>La révision du projet du contrôleur est inconnue</translation>
    </message>
    <message>
        <source>The controller&apos;s project is revision %1, but revision %2 was expected</source>
        <translation>Le projet du contrôleur est à la révision %1, mais la révision %2 était attendue</translation>
    </message>
    <message>
        <source>Correct</source>
        <translation>Correct</translation>
    </message>
    <message>
        <source>Incorrect</source>
        <translation>Incorrect</translation>
    </message>
    <message>
        <source>Not loaded</source>
        <translation>Non chargé</translation>
    </message>
    <message>
        <source>Last load: %1</source>
        <translation>Dernier chargement : %1</translation>
    </message>
    <message>
        <source>Logged out</source>
        <translation>Déconnecté</translation>
    </message>
    <message>
        <source>Asks login</source>
        <translation>Demande une connexion</translation>
    </message>
    <message>
        <source>The devices at %1 and %2 both answer for this controller, and nothing shows which one it is. Nothing is sent to either until you pick one with Use the Device at.</source>
        <translation>Les appareils à %1 et %2 répondent tous deux pour ce contrôleur, et rien ne montre lequel il est. Rien n&apos;est envoyé à l&apos;un ou l&apos;autre tant que vous n&apos;en avez pas choisi un avec Utiliser l&apos;appareil à.</translation>
    </message>
    <message>
        <source>Two devices answer: %1 and %2</source>
        <translation>Deux appareils répondent : %1 et %2</translation>
    </message>
</context>
<context>
    <name>ControllerSyncManager</name>
    <message>
        <source>%1: the media file cannot be read.</source>
        <translation>%1 : le fichier média est illisible.</translation>
    </message>
    <message>
        <source>%1: its panorama is missing or has no area.</source>
        <translation>%1 : son panorama est introuvable ou n&apos;a pas de surface.</translation>
    </message>
    <message>
        <source>%1: the video for the controller could not be made.</source>
        <translation>%1 : la vidéo destinée au contrôleur n&apos;a pas pu être créée.</translation>
    </message>
    <message>
        <source>%1: the video for the controller could not be made (%2).</source>
        <translation>%1 : la vidéo destinée au contrôleur n&apos;a pas pu être créée (%2).</translation>
    </message>
    <message>
        <source>Some media could not be prepared for the controllers. The controllers that play it are not synced.</source>
        <translation>Certains médias n&apos;ont pas pu être préparés pour les contrôleurs. Les contrôleurs qui les lisent ne sont pas synchronisés.</translation>
    </message>
    <message>
        <source>The controllers %1 reach this computer at %2, where the sync server cannot listen. They are not synced.</source>
        <translation>Les contrôleurs %1 joignent cet ordinateur à l&apos;adresse %2, où le serveur de synchronisation ne peut pas écouter. Ils ne sont pas synchronisés.</translation>
    </message>
    <message>
        <source>Set the web server address in Preferences to an address of this computer that these controllers can reach.</source>
        <translation>Dans les Préférences, indiquez comme adresse du serveur web une adresse de cet ordinateur que ces contrôleurs peuvent joindre.</translation>
    </message>
    <message>
        <source>A sync is already being prepared; wait for it or stop it first.</source>
        <translation>Une synchronisation est déjà en préparation ; attendez-la ou arrêtez-la d&apos;abord.</translation>
    </message>
    <message>
        <source>The sync window could not be opened. Please restart %1 and retry.</source>
        <translation>Impossible d&apos;ouvrir la fenêtre de synchronisation. Redémarrez %1 et réessayez.</translation>
    </message>
    <message>
        <source>Preparing...</source>
        <translation>Préparation...</translation>
    </message>
    <message>
        <source>Syncing...</source>
        <translation>Synchronisation...</translation>
    </message>
    <message>
        <source>Failed to create required files.</source>
        <translation>Impossible de créer les fichiers nécessaires.</translation>
    </message>
    <message>
        <source>If this message appears again, please restart %1 and retry.</source>
        <translation>Si ce message réapparaît, redémarrez %1 et réessayez.</translation>
    </message>
    <message>
        <source>Invalid server address specified.

Please enter a valid address or controllers on a routed network will fail to sync.
Remove the address if no controller is routed.</source>
        <translation>L&apos;adresse de serveur indiquée n&apos;est pas valide.

Saisissez une adresse valide, sinon la synchronisation des contrôleurs d&apos;un réseau routé échouera.
Supprimez l&apos;adresse si aucun contrôleur n&apos;est routé.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
</context>
<context>
    <name>ControllerSyncModel</name>
    <message>
        <source>This controller is offline</source>
        <translation>Ce contrôleur est hors ligne</translation>
    </message>
    <message>
        <source>This controller is running the wrong firmware</source>
        <translation>Ce contrôleur utilise un mauvais micrologiciel</translation>
    </message>
    <message>
        <source>This controller is on a different network</source>
        <translation>Ce contrôleur est sur un autre réseau</translation>
    </message>
    <message>
        <source>This controller requires authentication</source>
        <translation>Ce contrôleur demande une authentification</translation>
    </message>
    <message>
        <source>This controller is not running the correct project</source>
        <translation>Ce contrôleur n&apos;exécute pas le bon projet</translation>
    </message>
    <message>
        <source>This controller is not running the correct revision of the project</source>
        <translation>Ce contrôleur n&apos;exécute pas la bonne révision du projet</translation>
    </message>
    <message>
        <source>Building media for controller</source>
        <translation>Préparation des médias du contrôleur</translation>
    </message>
    <message>
        <source>Sync failed</source>
        <translation>Échec de la synchronisation</translation>
    </message>
    <message>
        <source>Sync timed out</source>
        <translation>Délai de synchronisation dépassé</translation>
    </message>
    <message>
        <source>Sync complete</source>
        <translation>Synchronisation terminée</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Serial Number</source>
        <translation>Numéro de série</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Adresse</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>État</translation>
    </message>
    <message>
        <source>Syncing file %1 of %2</source>
        <translation>Synchronisation du fichier %1 sur %2</translation>
    </message>
    <message>
        <source>The connection to the controller was lost</source>
        <translation>La connexion au contrôleur a été perdue</translation>
    </message>
    <message>
        <source>%1 (%2) runs revision %3 of the project, not revision %4: load revision %4 on the controller first, then sync again.</source>
        <translation>%1 (%2) exécute la révision %3 du projet, et non la révision %4 : chargez d&apos;abord la révision %4 sur le contrôleur, puis synchronisez à nouveau.</translation>
    </message>
</context>
<context>
    <name>ControllerSyncWidget</name>
    <message>
        <source>Controller Sync</source>
        <translation>Synchronisation des contrôleurs</translation>
    </message>
    <message>
        <source>Start new programming at</source>
        <translation>Démarrer la nouvelle programmation à</translation>
    </message>
    <message>
        <source>Start new programming</source>
        <translation>Démarrer la nouvelle programmation</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Controllers</source>
        <translation>Contrôleurs</translation>
    </message>
    <message>
        <source>Issues</source>
        <translation>Problèmes</translation>
    </message>
    <message>
        <source>Start new programming when all data has been sent to the controllers</source>
        <translation>Démarrer la nouvelle programmation lorsque toutes les données ont été envoyées aux contrôleurs</translation>
    </message>
    <message>
        <source>Stop syncing data to the controllers</source>
        <translation>Arrêter la synchronisation des données vers les contrôleurs</translation>
    </message>
    <message>
        <source>Instruct controllers to load and run the new data.</source>
        <translation>Demander aux contrôleurs de charger et d&apos;exécuter les nouvelles données.</translation>
    </message>
    <message>
        <source>Close the dialog without loading the new data on the controllers.</source>
        <translation>Fermer la fenêtre sans charger les nouvelles données sur les contrôleurs.</translation>
    </message>
    <message>
        <source>Waiting for background tasks to finish...</source>
        <translation>Attente de la fin des tâches en arrière-plan...</translation>
    </message>
    <message>
        <source>%1 of %2 controllers synced</source>
        <translation>%1 contrôleurs sur %2 synchronisés</translation>
    </message>
    <message>
        <source>%1 of %2 controllers synced. %3 could not fetch the files from %4.</source>
        <translation>%1 contrôleurs sur %2 synchronisés. %3 n&apos;ont pas pu récupérer les fichiers depuis %4.</translation>
    </message>
    <message>
        <source>this computer&apos;s address on their network</source>
        <translation>l&apos;adresse de cet ordinateur sur leur réseau</translation>
    </message>
    <message>
        <source>No issues: the playlists, the schedule and the media they use are ready to sync.</source>
        <translation>Aucun problème : les playlists, le planning et les médias qu&apos;ils utilisent sont prêts à être synchronisés.</translation>
    </message>
    <message>
        <source>%1. For %2 of them the connection to the controller was lost.</source>
        <translation>%1. Pour %2 d&apos;entre eux, la connexion au contrôleur a été perdue.</translation>
    </message>
    <message>
        <source>Controllers that run another revision of the project are not synced: load the new revision on the controllers first, then sync again.</source>
        <translation>Les contrôleurs qui exécutent une autre révision du projet ne sont pas synchronisés : chargez d&apos;abord la nouvelle révision sur les contrôleurs, puis synchronisez à nouveau.</translation>
    </message>
</context>
<context>
    <name>DateListWidget</name>
    <message>
        <source>Exceptions</source>
        <translation>Exceptions</translation>
    </message>
    <message>
        <source>Add a new exception</source>
        <translation>Ajouter une exception</translation>
    </message>
    <message>
        <source>Remove the selected exception</source>
        <translation>Supprimer l&apos;exception sélectionnée</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Ajouter</translation>
    </message>
</context>
<context>
    <name>DialogUndoController</name>
    <message>
        <source>Undo %1</source>
        <translation>Annuler %1</translation>
    </message>
    <message>
        <source>Redo %1</source>
        <translation>Rétablir %1</translation>
    </message>
</context>
<context>
    <name>DurationWidget</name>
    <message>
        <source>d</source>
        <translation>j</translation>
    </message>
</context>
<context>
    <name>EditUsersDialog</name>
    <message>
        <source>Edit Users</source>
        <translation>Modifier les utilisateurs</translation>
    </message>
    <message>
        <source>Create and edit users for current project.</source>
        <translation>Créez et modifiez les utilisateurs du projet en cours.</translation>
    </message>
    <message>
        <source>No users available</source>
        <translation>Aucun utilisateur</translation>
    </message>
    <message>
        <source>Add new user</source>
        <translation>Ajouter un utilisateur</translation>
    </message>
    <message>
        <source>New...</source>
        <translation>Nouveau...</translation>
    </message>
    <message>
        <source>Edit user</source>
        <translation>Modifier l&apos;utilisateur</translation>
    </message>
    <message>
        <source>Edit...</source>
        <translation>Modifier...</translation>
    </message>
    <message>
        <source>Delete selected user</source>
        <translation>Supprimer l&apos;utilisateur sélectionné</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>The last admin user account cannot be deleted.</source>
        <translation>Le dernier compte administrateur ne peut pas être supprimé.</translation>
    </message>
    <message>
        <source>Attempting to delete the current user</source>
        <translation>Suppression de l&apos;utilisateur actuel</translation>
    </message>
    <message>
        <source>If you proceed, the project will be closed and you will be locked out.</source>
        <translation>Si vous continuez, le projet sera fermé et vous n&apos;y aurez plus accès.</translation>
    </message>
</context>
<context>
    <name>EnterPasswordWidget</name>
    <message>
        <source>Enter password</source>
        <translation>Saisissez le mot de passe</translation>
    </message>
    <message>
        <source>Incorrect password entered</source>
        <translation>Mot de passe incorrect</translation>
    </message>
    <message>
        <source>Enter password for %1</source>
        <translation>Saisissez le mot de passe de %1</translation>
    </message>
</context>
<context>
    <name>FeedbackWidget</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>Header text</source>
        <translation>Texte d&apos;en-tête</translation>
    </message>
    <message>
        <source>Email Address</source>
        <translation>Adresse e-mail</translation>
    </message>
    <message>
        <source>Subject</source>
        <translation>Objet</translation>
    </message>
    <message>
        <source>Attachments</source>
        <translation>Pièces jointes</translation>
    </message>
    <message>
        <source>Add Attachment...</source>
        <translation>Ajouter une pièce jointe...</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Envoyer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>FileArchive</name>
    <message>
        <source>IO device isn&apos;t open</source>
        <translation>Le périphérique d&apos;entrée-sortie n&apos;est pas ouvert</translation>
    </message>
    <message>
        <source>IO device read error</source>
        <translation>Erreur de lecture du périphérique d&apos;entrée-sortie</translation>
    </message>
    <message>
        <source>IO device write error</source>
        <translation>Erreur d&apos;écriture du périphérique d&apos;entrée-sortie</translation>
    </message>
    <message>
        <source>File device reported zero or negative size</source>
        <translation>Le périphérique de fichier a indiqué une taille nulle ou négative</translation>
    </message>
    <message>
        <source>Invalid seek origin</source>
        <translation>Origine de déplacement non valide</translation>
    </message>
    <message>
        <source>Tried to seek off start of file</source>
        <translation>Tentative de déplacement avant le début du fichier</translation>
    </message>
    <message>
        <source>Tried to seek off end of file</source>
        <translation>Tentative de déplacement après la fin du fichier</translation>
    </message>
    <message>
        <source>File seek failed</source>
        <translation>Échec du déplacement dans le fichier</translation>
    </message>
    <message>
        <source>Read function failed</source>
        <translation>Échec de la fonction de lecture</translation>
    </message>
    <message>
        <source>Write function failed</source>
        <translation>Échec de la fonction d&apos;écriture</translation>
    </message>
    <message>
        <source>Cannot start the gzip decoder</source>
        <translation>Impossible de démarrer le décodeur gzip</translation>
    </message>
    <message>
        <source>Truncated gzip stream</source>
        <translation>Flux gzip tronqué</translation>
    </message>
    <message>
        <source>Damaged gzip data</source>
        <translation>Données gzip endommagées</translation>
    </message>
    <message>
        <source>The archive is damaged or not in a known format</source>
        <translation>L&apos;archive est endommagée ou dans un format inconnu</translation>
    </message>
    <message>
        <source>The archive is damaged or cannot be processed</source>
        <translation>L&apos;archive est endommagée ou ne peut pas être traitée</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1 : %2</translation>
    </message>
    <message>
        <source>The archive is already open</source>
        <translation>L&apos;archive est déjà ouverte</translation>
    </message>
    <message>
        <source>Unknown archive mode %1</source>
        <translation>Mode d&apos;archive inconnu %1</translation>
    </message>
    <message>
        <source>Compression %1 is not available for format %2</source>
        <translation>La compression %1 n&apos;est pas disponible pour le format %2</translation>
    </message>
    <message>
        <source>Cannot create an archive reader</source>
        <translation>Impossible de créer un lecteur d&apos;archive</translation>
    </message>
    <message>
        <source>Unknown archive format %1</source>
        <translation>Format d&apos;archive inconnu %1</translation>
    </message>
    <message>
        <source>Cannot create an archive writer</source>
        <translation>Impossible de créer un rédacteur d&apos;archive</translation>
    </message>
    <message>
        <source>IO device write error: %1</source>
        <translation>Erreur d&apos;écriture du périphérique d&apos;entrée-sortie : %1</translation>
    </message>
    <message>
        <source>The archive is not open</source>
        <translation>L&apos;archive n&apos;est pas ouverte</translation>
    </message>
    <message>
        <source>The archive is open for writing</source>
        <translation>L&apos;archive est ouverte en écriture</translation>
    </message>
    <message>
        <source>The archive is open for reading</source>
        <translation>L&apos;archive est ouverte en lecture</translation>
    </message>
    <message>
        <source>Cannot open %1: %2</source>
        <translation>Impossible d&apos;ouvrir %1 : %2</translation>
    </message>
    <message>
        <source>Cannot open the archive %1: %2</source>
        <translation>Impossible d&apos;ouvrir l&apos;archive %1 : %2</translation>
    </message>
    <message>
        <source>Cannot open the archive: %1</source>
        <translation>Impossible d&apos;ouvrir l&apos;archive : %1</translation>
    </message>
    <message>
        <source>The archive holds more than %1 entries, the most that is taken from one archive</source>
        <translation>L&apos;archive contient plus de %1 entrées, le maximum accepté pour une archive</translation>
    </message>
    <message>
        <source>The archive holds no file %1</source>
        <translation>L&apos;archive ne contient aucun fichier %1</translation>
    </message>
    <message>
        <source>Cannot flush the folder %1 to disk</source>
        <translation>Impossible d&apos;écrire le dossier %1 sur le disque</translation>
    </message>
    <message>
        <source>Cannot create the folder %1</source>
        <translation>Impossible de créer le dossier %1</translation>
    </message>
    <message>
        <source>Cannot open the folder %1</source>
        <translation>Impossible d&apos;ouvrir le dossier %1</translation>
    </message>
    <message>
        <source>Cannot read the free space of %1</source>
        <translation>Impossible de lire l&apos;espace libre de %1</translation>
    </message>
    <message>
        <source>The entry %1 would be written outside the target folder</source>
        <translation>L&apos;entrée %1 serait écrite hors du dossier cible</translation>
    </message>
    <message>
        <source>The entry %1 would replace the target folder</source>
        <translation>L&apos;entrée %1 remplacerait le dossier cible</translation>
    </message>
    <message>
        <source>Cannot open the target folder</source>
        <translation>Impossible d&apos;ouvrir le dossier cible</translation>
    </message>
    <message>
        <source>Cannot create the folder for %1</source>
        <translation>Impossible de créer le dossier de %1</translation>
    </message>
    <message>
        <source>The entry %1 would be written through a symbolic link</source>
        <translation>L&apos;entrée %1 serait écrite au travers d&apos;un lien symbolique</translation>
    </message>
    <message>
        <source>Cannot open the folder for %1</source>
        <translation>Impossible d&apos;ouvrir le dossier de %1</translation>
    </message>
    <message>
        <source>Cannot create %1</source>
        <translation>Impossible de créer %1</translation>
    </message>
    <message>
        <source>Cannot write %1</source>
        <translation>Impossible d&apos;écrire %1</translation>
    </message>
    <message>
        <source>A folder is in the place of %1</source>
        <translation>Un dossier occupe la place de %1</translation>
    </message>
    <message>
        <source>Cannot replace %1</source>
        <translation>Impossible de remplacer %1</translation>
    </message>
    <message>
        <source>The entry %1 claims %2 bytes from %3 bytes of data, more than the ratio ceiling of %4 to 1 that is taken from an archive</source>
        <translation>L&apos;entrée %1 annonce %2 octets à partir de %3 octets de données, au-delà du rapport maximal de %4 pour 1 accepté pour une archive</translation>
    </message>
    <message>
        <source>Unpacking %1 would leave the disk without its reserve of free space: %2 bytes may be taken, %3 are needed so far</source>
        <translation>Décompresser %1 laisserait le disque sans sa réserve d&apos;espace libre : %2 octets peuvent être utilisés, %3 sont nécessaires jusqu&apos;ici</translation>
    </message>
    <message>
        <source>The archive unpacks to more than %1 times its packed size (%2 bytes from %3), the ratio ceiling of an archive</source>
        <translation>L&apos;archive se décompresse en plus de %1 fois sa taille compressée (%2 octets à partir de %3), le rapport maximal d&apos;une archive</translation>
    </message>
    <message>
        <source>The archive unpacks to more than %1 bytes, the most that is taken from one archive</source>
        <translation>L&apos;archive se décompresse en plus de %1 octets, le maximum accepté pour une archive</translation>
    </message>
    <message>
        <source>%1 does not exist</source>
        <translation>%1 n&apos;existe pas</translation>
    </message>
    <message>
        <source>%1 is not a folder</source>
        <translation>%1 n&apos;est pas un dossier</translation>
    </message>
    <message>
        <source>%1 is neither a file nor a folder</source>
        <translation>%1 n&apos;est ni un fichier ni un dossier</translation>
    </message>
    <message>
        <source>Cannot open %1</source>
        <translation>Impossible d&apos;ouvrir %1</translation>
    </message>
    <message>
        <source>%1 is not a file</source>
        <translation>%1 n&apos;est pas un fichier</translation>
    </message>
    <message>
        <source>Cannot read %1</source>
        <translation>Impossible de lire %1</translation>
    </message>
    <message>
        <source>Packing %1 was cancelled</source>
        <translation>La compression de %1 a été annulée</translation>
    </message>
    <message>
        <source>Unpacking into %1 was cancelled</source>
        <translation>La décompression dans %1 a été annulée</translation>
    </message>
    <message>
        <source>%1 changed while it was packed</source>
        <translation>%1 a changé pendant sa compression</translation>
    </message>
    <message>
        <source>%1 leads back into a folder that holds it</source>
        <translation>%1 ramène dans un dossier qui le contient</translation>
    </message>
    <message>
        <source>Cannot list the folder %1</source>
        <translation>Impossible de lister le dossier %1</translation>
    </message>
    <message>
        <source>Only %1 of %2 bytes of %3 were taken</source>
        <translation>Seuls %1 des %2 octets de %3 ont été pris</translation>
    </message>
    <message>
        <source>The entry %1 is %2 levels deep; at most %3 can be unpacked</source>
        <translation>L’entrée %1 se trouve à %2 niveaux de profondeur ; au plus %3 peuvent être décompressés</translation>
    </message>
</context>
<context>
    <name>FileUtils</name>
    <message>
        <source>No error occurred</source>
        <translation>Aucune erreur</translation>
    </message>
    <message>
        <source>An error occurred when reading from the file</source>
        <translation>Une erreur s&apos;est produite à la lecture du fichier</translation>
    </message>
    <message>
        <source>An error occurred when writing to the file</source>
        <translation>Une erreur s&apos;est produite à l&apos;écriture du fichier</translation>
    </message>
    <message>
        <source>A fatal error occurred</source>
        <translation>Une erreur fatale s&apos;est produite</translation>
    </message>
    <message>
        <source>Out of resources</source>
        <translation>Ressources insuffisantes</translation>
    </message>
    <message>
        <source>The file could not be opened</source>
        <translation>Impossible d&apos;ouvrir le fichier</translation>
    </message>
    <message>
        <source>The operation was aborted</source>
        <translation>L&apos;opération a été interrompue</translation>
    </message>
    <message>
        <source>A timeout occurred</source>
        <translation>Le délai d&apos;attente a expiré</translation>
    </message>
    <message>
        <source>An unspecified error occurred</source>
        <translation>Une erreur non précisée s&apos;est produite</translation>
    </message>
    <message>
        <source>The file could not be removed</source>
        <translation>Impossible de supprimer le fichier</translation>
    </message>
    <message>
        <source>The file could not be renamed</source>
        <translation>Impossible de renommer le fichier</translation>
    </message>
    <message>
        <source>The position in the file could not be changed</source>
        <translation>Impossible de changer de position dans le fichier</translation>
    </message>
    <message>
        <source>The file could not be resized</source>
        <translation>Impossible de redimensionner le fichier</translation>
    </message>
    <message>
        <source>The file could not be accessed</source>
        <translation>Impossible d&apos;accéder au fichier</translation>
    </message>
    <message>
        <source>The file could not be copied</source>
        <translation>Impossible de copier le fichier</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Erreur inconnue</translation>
    </message>
    <message>
        <source>Operation not permitted</source>
        <translation>Opération non permise</translation>
    </message>
    <message>
        <source>No such file or directory</source>
        <translation>Aucun fichier ou dossier de ce nom</translation>
    </message>
    <message>
        <source>Input/output error</source>
        <translation>Erreur d&apos;entrée-sortie</translation>
    </message>
    <message>
        <source>Cannot allocate memory</source>
        <translation>Impossible d&apos;allouer de la mémoire</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>Permission refusée</translation>
    </message>
    <message>
        <source>Device or resource busy</source>
        <translation>Périphérique ou ressource occupé</translation>
    </message>
    <message>
        <source>File exists</source>
        <translation>Le fichier existe</translation>
    </message>
    <message>
        <source>Invalid cross-device link</source>
        <translation>Lien entre périphériques non valide</translation>
    </message>
    <message>
        <source>Not a directory</source>
        <translation>N&apos;est pas un dossier</translation>
    </message>
    <message>
        <source>Is a directory</source>
        <translation>Est un dossier</translation>
    </message>
    <message>
        <source>Invalid argument</source>
        <translation>Argument non valide</translation>
    </message>
    <message>
        <source>Too many open files</source>
        <translation>Trop de fichiers ouverts</translation>
    </message>
    <message>
        <source>File too large</source>
        <translation>Fichier trop volumineux</translation>
    </message>
    <message>
        <source>No space left on device</source>
        <translation>Plus d&apos;espace libre sur le périphérique</translation>
    </message>
    <message>
        <source>Read-only file system</source>
        <translation>Système de fichiers en lecture seule</translation>
    </message>
    <message>
        <source>Too many levels of symbolic links</source>
        <translation>Trop de niveaux de liens symboliques</translation>
    </message>
    <message>
        <source>File name too long</source>
        <translation>Nom de fichier trop long</translation>
    </message>
    <message>
        <source>Directory not empty</source>
        <translation>Dossier non vide</translation>
    </message>
    <message>
        <source>Disk quota exceeded</source>
        <translation>Quota de disque dépassé</translation>
    </message>
    <message>
        <source>Too many open files in the system</source>
        <translation>Trop de fichiers ouverts dans le système</translation>
    </message>
    <message>
        <source>the disk holding %1 is full</source>
        <translation>le disque qui contient %1 est plein</translation>
    </message>
</context>
<context>
    <name>FirmwareImage</name>
    <message>
        <source>The firmware image could not be read at byte %1: %2</source>
        <translation>Impossible de lire l&apos;image du micrologiciel à l&apos;octet %1 : %2</translation>
    </message>
    <message>
        <source>The file is no firmware image: header byte %1 holds %2 where %3 belongs.</source>
        <translation>Le fichier n&apos;est pas une image de micrologiciel : l&apos;octet d&apos;en-tête %1 contient %2 au lieu de %3.</translation>
    </message>
    <message>
        <source>The firmware image is truncated: no checksum follows its header.</source>
        <translation>L&apos;image du micrologiciel est tronquée : aucune somme de contrôle ne suit son en-tête.</translation>
    </message>
    <message>
        <source>The firmware image is damaged: its bytes give the checksum %1, its last four bytes say %2.</source>
        <translation>L&apos;image du micrologiciel est endommagée : ses octets donnent la somme de contrôle %1, ses quatre derniers octets indiquent %2.</translation>
    </message>
    <message>
        <source>The firmware image is truncated: it has %1 bytes, too few for its header at byte 256.</source>
        <translation>L&apos;image du micrologiciel est tronquée : elle compte %1 octets, trop peu pour son en-tête à l&apos;octet 256.</translation>
    </message>
    <message>
        <source>The firmware image is damaged: S-record line %1 holds a character that is no hexadecimal digit.</source>
        <translation>L&apos;image du micrologiciel est endommagée : la ligne S-record %1 contient un caractère qui n&apos;est pas un chiffre hexadécimal.</translation>
    </message>
    <message>
        <source>The firmware image is damaged: S-record line %1 has a bad checksum.</source>
        <translation>L&apos;image du micrologiciel est endommagée : la somme de contrôle de la ligne S-record %1 est fausse.</translation>
    </message>
    <message>
        <source>The firmware image is damaged: S-record line %1 counts %2 bytes but holds %3.</source>
        <translation>L&apos;image du micrologiciel est endommagée : la ligne S-record %1 annonce %2 octets mais en contient %3.</translation>
    </message>
    <message>
        <source>The firmware image is damaged: S-record line %1 is too short for its address.</source>
        <translation>L&apos;image du micrologiciel est endommagée : la ligne S-record %1 est trop courte pour son adresse.</translation>
    </message>
    <message>
        <source>The firmware image is damaged: its S-records give the header more than once.</source>
        <translation>L&apos;image du micrologiciel est endommagée : ses S-records donnent l&apos;en-tête plusieurs fois.</translation>
    </message>
    <message>
        <source>The firmware image is truncated: its S-records hold %1 of the header&apos;s %2 bytes.</source>
        <translation>L&apos;image du micrologiciel est tronquée : ses S-records ne contiennent que %1 des %2 octets de l&apos;en-tête.</translation>
    </message>
    <message>
        <source>The firmware image is not open for reading.</source>
        <translation>L&apos;image du micrologiciel n&apos;est pas ouverte en lecture.</translation>
    </message>
    <message>
        <source>The firmware image must be read from a file.</source>
        <translation>L&apos;image du micrologiciel doit être lue depuis un fichier.</translation>
    </message>
    <message>
        <source>The file is too short to be a firmware image.</source>
        <translation>Le fichier est trop court pour être une image de micrologiciel.</translation>
    </message>
    <message>
        <source>The firmware image %1 could not be opened: %2</source>
        <translation>Impossible d&apos;ouvrir l&apos;image du micrologiciel %1 : %2</translation>
    </message>
</context>
<context>
    <name>FolderManifest</name>
    <message>
        <source>%1 is missing.</source>
        <translation>%1 est manquant.</translation>
    </message>
    <message>
        <source>%1 is no longer a file.</source>
        <translation>%1 n&apos;est plus un fichier.</translation>
    </message>
    <message>
        <source>%1 holds %2 bytes; the save left %3.</source>
        <translation>%1 contient %2 octets ; l&apos;enregistrement en avait laissé %3.</translation>
    </message>
    <message>
        <source>%1 cannot be read.</source>
        <translation>%1 ne peut pas être lu.</translation>
    </message>
    <message>
        <source>%1 is not what the save left.</source>
        <translation>%1 n&apos;est plus tel que l&apos;enregistrement l&apos;a laissé.</translation>
    </message>
    <message>
        <source>%1 was not left by the save.</source>
        <translation>%1 n&apos;a pas été laissé par l&apos;enregistrement.</translation>
    </message>
</context>
<context>
    <name>ImportForvaneProjectsCommand</name>
    <message>
        <source>Failed to open the project file: %1</source>
        <translation>Impossible d&apos;ouvrir le fichier de projet : %1</translation>
    </message>
    <message>
        <source>The project header is not valid</source>
        <translation>L&apos;en-tête du projet n&apos;est pas valide</translation>
    </message>
    <message>
        <source>The project was not created by %1</source>
        <translation>Le projet n&apos;a pas été créé par %1</translation>
    </message>
    <message>
        <source>The project is too old to be used with %1, it must be saved in %2 2.5 or later</source>
        <translation>Le projet est trop ancien pour être utilisé avec %1 ; il doit être enregistré avec %2 2.5 ou ultérieur</translation>
    </message>
    <message>
        <source>Import Project</source>
        <translation>Importer un projet</translation>
    </message>
    <message>
        <source>Multiple revisions of the same project have been selected.
You can only import one revision of a project.</source>
        <translation>Plusieurs révisions du même projet ont été sélectionnées.
Vous ne pouvez importer qu&apos;une seule révision d&apos;un projet.</translation>
    </message>
    <message>
        <source>Internal error - couldn&apos;t find existing project</source>
        <translation>Erreur interne : projet existant introuvable</translation>
    </message>
    <message>
        <source>The project is up to date.</source>
        <translation>Le projet est à jour.</translation>
    </message>
    <message>
        <source>The projects are up to date.</source>
        <translation>Les projets sont à jour.</translation>
    </message>
    <message numerus="yes">
        <source>It wasn&apos;t possible to import the selected project(s).</source>
        <translation>
            <numerusform>Impossible d&apos;importer le projet sélectionné.</numerusform>
            <numerusform>Impossible d&apos;importer les projets sélectionnés.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>It wasn&apos;t possible to import some of the selected project(s).</source>
        <translation>
            <numerusform>Impossible d&apos;importer l&apos;un des projets sélectionnés.</numerusform>
            <numerusform>Impossible d&apos;importer certains des projets sélectionnés.</numerusform>
        </translation>
    </message>
    <message>
        <source>Do you want to import the other projects?</source>
        <translation>Voulez-vous importer les autres projets ?</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Continuer</translation>
    </message>
    <message>
        <source>The project has changed since it was last imported.</source>
        <translation>Le projet a été modifié depuis sa dernière importation.</translation>
    </message>
    <message>
        <source>Some of the projects have changed since they were last imported.</source>
        <translation>Certains projets ont été modifiés depuis leur dernière importation.</translation>
    </message>
    <message>
        <source>Updating projects cannot be undone and the undo history will be cleared.</source>
        <translation>La mise à jour des projets ne peut pas être annulée et l&apos;historique d&apos;annulation sera effacé.</translation>
    </message>
</context>
<context>
    <name>Interactions</name>
    <message>
        <source>Unknown</source>
        <comment>Interaction value type</comment>
        <translation>Inconnu</translation>
    </message>
    <message>
        <source>Any</source>
        <comment>Interaction value type</comment>
        <translation>Quelconque</translation>
    </message>
    <message>
        <source>On/Off</source>
        <comment>Interaction value type</comment>
        <translation>Marche/Arrêt</translation>
    </message>
    <message>
        <source>Number</source>
        <comment>Interaction value type</comment>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Level</source>
        <comment>Interaction value type</comment>
        <translation>Niveau</translation>
    </message>
    <message>
        <source>Tag</source>
        <comment>Interaction value type</comment>
        <translation>Étiquette</translation>
    </message>
    <message>
        <source>Scene</source>
        <comment>Interaction value type</comment>
        <translation>Scène</translation>
    </message>
    <message>
        <source>Flip the output</source>
        <translation>Inverser la sortie</translation>
    </message>
    <message>
        <source>Edit the Flip properties</source>
        <translation>Modifier les propriétés d&apos;inversion</translation>
    </message>
    <message>
        <source>Toggle between two values</source>
        <translation>Basculer entre deux valeurs</translation>
    </message>
    <message>
        <source>Edit the Toggle properties</source>
        <translation>Modifier les propriétés de bascule</translation>
    </message>
    <message>
        <source>Raise or lower the current level</source>
        <translation>Augmenter ou diminuer le niveau actuel</translation>
    </message>
    <message>
        <source>Edit the Raise/Lower properties</source>
        <translation>Modifier les propriétés d&apos;augmentation/diminution</translation>
    </message>
    <message>
        <source>Test if the level has crossed a threshold</source>
        <translation>Tester si le niveau a franchi un seuil</translation>
    </message>
    <message>
        <source>Edit the Threshold properties</source>
        <translation>Modifier les propriétés de seuil</translation>
    </message>
    <message>
        <source>Advance to the next scene</source>
        <translation>Passer à la scène suivante</translation>
    </message>
    <message>
        <source>Edit the Advance properties</source>
        <translation>Modifier les propriétés d&apos;avance</translation>
    </message>
    <message>
        <source>Test if the scene is a match</source>
        <translation>Tester si la scène correspond</translation>
    </message>
    <message>
        <source>Edit the Scene match properties</source>
        <translation>Modifier les propriétés de correspondance de scène</translation>
    </message>
    <message>
        <source>Associate numbers with project scenes</source>
        <translation>Associer des nombres aux scènes du projet</translation>
    </message>
    <message>
        <source>Edit scene mapping</source>
        <translation>Modifier l&apos;association des scènes</translation>
    </message>
    <message>
        <source>Assign a number to a scene</source>
        <translation>Attribuer un nombre à une scène</translation>
    </message>
    <message>
        <source>Edit the Number properties</source>
        <translation>Modifier les propriétés de nombre</translation>
    </message>
    <message>
        <source>Toggle between two scenes</source>
        <translation>Basculer entre deux scènes</translation>
    </message>
    <message>
        <source>Advance to the next tag</source>
        <translation>Passer à l&apos;étiquette suivante</translation>
    </message>
    <message>
        <source>Test if the tag is a match</source>
        <translation>Tester si l&apos;étiquette correspond</translation>
    </message>
    <message>
        <source>Edit the Matches properties</source>
        <translation>Modifier les propriétés de correspondance</translation>
    </message>
    <message>
        <source>Get a level for a tag</source>
        <translation>Obtenir un niveau pour une étiquette</translation>
    </message>
    <message>
        <source>Edit the Level properties</source>
        <translation>Modifier les propriétés de niveau</translation>
    </message>
    <message>
        <source>Associate numbers with project tags</source>
        <translation>Associer des nombres aux étiquettes du projet</translation>
    </message>
    <message>
        <source>Edit tag mapping</source>
        <translation>Modifier l&apos;association des étiquettes</translation>
    </message>
    <message>
        <source>Toggle between two tags</source>
        <translation>Basculer entre deux étiquettes</translation>
    </message>
</context>
<context>
    <name>InterfacePage</name>
    <message>
        <source>Page %1</source>
        <translation>Page %1</translation>
    </message>
</context>
<context>
    <name>IssueTracker</name>
    <message>
        <source>Schedule</source>
        <translation>Planning</translation>
    </message>
    <message>
        <source>Source media not found</source>
        <translation>Média source introuvable</translation>
    </message>
    <message>
        <source>Not assigned to a panorama</source>
        <translation>Non attribué à un panorama</translation>
    </message>
    <message>
        <source>A scheduled event has no playlist set.</source>
        <translation>Aucune playlist n&apos;est définie pour un événement planifié.</translation>
    </message>
    <message>
        <source>A scheduled event has invalid recurrence settings.</source>
        <translation>Un événement planifié a des paramètres de récurrence non valides.</translation>
    </message>
    <message>
        <source>A scheduled event has no duration.</source>
        <translation>Un événement planifié n&apos;a pas de durée.</translation>
    </message>
    <message>
        <source>A scheduled event starts or ends at a sun time, but no calendar locale is set. Set one with Set Calendar Locale...</source>
        <translation>Un événement planifié commence ou finit à une heure solaire, mais aucun paramètre régional du calendrier n&apos;est défini. Définissez-en un avec Définir les paramètres régionaux du calendrier...</translation>
    </message>
</context>
<context>
    <name>IssuesWidgetBase</name>
    <message>
        <source>There are issues that may need resolving to ensure correct behaviour.</source>
        <translation>Certains problèmes doivent peut-être être résolus pour garantir un fonctionnement correct.</translation>
    </message>
    <message>
        <source>Double-click on an issue to navigate to the affected object.</source>
        <translation>Double-cliquez sur un problème pour accéder à l&apos;objet concerné.</translation>
    </message>
</context>
<context>
    <name>Kiv</name>
    <message>
        <source>The project %1 cannot be opened here.</source>
        <translation>Le projet %1 ne peut pas être ouvert ici.</translation>
    </message>
    <message>
        <source>The project %1 cannot be opened: there is no project store.</source>
        <translation>Le projet %1 ne peut pas être ouvert : il n&apos;y a pas de magasin de projets.</translation>
    </message>
</context>
<context>
    <name>KivPreferences</name>
    <message>
        <source>Start new programming when all data has been sent to the controllers</source>
        <translation>Démarrer la nouvelle programmation lorsque toutes les données ont été envoyées aux contrôleurs</translation>
    </message>
</context>
<context>
    <name>KivPreferencesWidget</name>
    <message>
        <source>Preferences</source>
        <translation>Préférences</translation>
    </message>
    <message>
        <source>Single click</source>
        <translation>Clic simple</translation>
    </message>
    <message>
        <source>Double click</source>
        <translation>Double clic</translation>
    </message>
    <message>
        <source>h a</source>
        <comment>format: 4 am</comment>
        <translation>H &apos;h&apos;</translation>
    </message>
    <message>
        <source>Restore defaults</source>
        <translation>Rétablir les valeurs par défaut</translation>
    </message>
    <message>
        <source>Restore accessible preferences to default settings?</source>
        <translation>Rétablir les valeurs par défaut des préférences accessibles ?</translation>
    </message>
    <message>
        <source>This action can not be undone.</source>
        <translation>Cette action ne peut pas être annulée.</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Général</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Langue</translation>
    </message>
    <message>
        <source>Number of backups to keep</source>
        <translation>Nombre de sauvegardes à conserver</translation>
    </message>
    <message>
        <source>Web server address</source>
        <translation>Adresse du serveur web</translation>
    </message>
    <message>
        <source>Web server port</source>
        <translation>Port du serveur web</translation>
    </message>
    <message>
        <source>Number of controllers
to sync simultaneously</source>
        <translation>Nombre de contrôleurs
à synchroniser simultanément</translation>
    </message>
    <message>
        <source>Schedule</source>
        <translation>Planning</translation>
    </message>
    <message>
        <source>Week view start time</source>
        <translation>Heure de début de la vue semaine</translation>
    </message>
    <message>
        <source>Schedule creation method</source>
        <translation>Mode de création du planning</translation>
    </message>
    <message>
        <source>Controller Sync</source>
        <translation>Synchronisation des contrôleurs</translation>
    </message>
    <message>
        <source>Start new programming at specified time</source>
        <translation>Démarrer la nouvelle programmation à une heure donnée</translation>
    </message>
    <message>
        <source>Time to start new programming</source>
        <translation>Heure de démarrage de la nouvelle programmation</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a web server address.</source>
        <translation>« %1 » n&apos;est pas une adresse de serveur web.</translation>
    </message>
    <message>
        <source>Enter an IP address such as 192.168.1.10 or a host name, or leave the field empty to use every network interface.</source>
        <translation>Saisissez une adresse IP comme 192.168.1.10 ou un nom d&apos;hôte, ou laissez le champ vide pour utiliser toutes les interfaces réseau.</translation>
    </message>
</context>
<context>
    <name>KivWindow</name>
    <message>
        <source>%1 wait to open: they open once the dialog, menu or drag in use has ended, one after the other.</source>
        <translation>%1 attendent de s&apos;ouvrir : ils s&apos;ouvrent l&apos;un après l&apos;autre dès que la boîte de dialogue, le menu ou le glisser en cours a pris fin.</translation>
    </message>
    <message>
        <source>%1 waits to open: it opens once the dialog, menu or drag in use has ended.</source>
        <translation>%1 attend de s&apos;ouvrir : il s&apos;ouvre dès que la boîte de dialogue, le menu ou le glisser en cours a pris fin.</translation>
    </message>
    <message>
        <source>The location could not be saved automatically: %1. The changes since the last automatic save are not yet on the disk and would be lost if the program ended; save the location to keep them.</source>
        <translation>Le site n&apos;a pas pu être enregistré automatiquement : %1. Les modifications faites depuis le dernier enregistrement automatique ne sont pas encore sur le disque et seraient perdues si le programme s&apos;arrêtait ; enregistrez le site pour les conserver.</translation>
    </message>
</context>
<context>
    <name>LocationWidget</name>
    <message>
        <source>Project Properties</source>
        <translation>Propriétés du projet</translation>
    </message>
    <message>
        <source>City</source>
        <translation>Ville</translation>
    </message>
    <message>
        <source>Latitude</source>
        <translation>Latitude</translation>
    </message>
    <message>
        <source>Degrees</source>
        <translation>Degrés</translation>
    </message>
    <message>
        <source>Minutes</source>
        <translation>Minutes</translation>
    </message>
    <message>
        <source>Seconds</source>
        <translation>Secondes</translation>
    </message>
    <message>
        <source>N</source>
        <comment>North</comment>
        <translation>N</translation>
    </message>
    <message>
        <source>S</source>
        <comment>South</comment>
        <translation>S</translation>
    </message>
    <message>
        <source>Longitude</source>
        <translation>Longitude</translation>
    </message>
    <message>
        <source>E</source>
        <comment>East</comment>
        <translation>E</translation>
    </message>
    <message>
        <source>W</source>
        <comment>West</comment>
        <translation>O</translation>
    </message>
    <message>
        <source>GMT offset</source>
        <translation>Décalage GMT</translation>
    </message>
    <message>
        <source>DST enabled</source>
        <translation>Heure d&apos;été activée</translation>
    </message>
    <message>
        <source>DST on rule</source>
        <translation>Règle de passage à l&apos;heure d&apos;été</translation>
    </message>
    <message>
        <source>DST off rule</source>
        <translation>Règle de retour à l&apos;heure d&apos;hiver</translation>
    </message>
</context>
<context>
    <name>LoginUsersDialog</name>
    <message>
        <source>Login</source>
        <translation>Connexion</translation>
    </message>
    <message>
        <source>Login as selected user</source>
        <translation>Se connecter avec l&apos;utilisateur sélectionné</translation>
    </message>
    <message>
        <source>Login...</source>
        <translation>Connexion...</translation>
    </message>
    <message>
        <source>Cancel and close location</source>
        <translation>Annuler et fermer le site</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>MediaInput</name>
    <message>
        <source>its frames are %1 × %2 pixels, larger than any output can show (at most %3 pixels on a side and %4 million pixels in all)</source>
        <translation>ses images font %1 × %2 pixels, plus qu’aucune sortie ne peut afficher (au plus %3 pixels de côté et %4 millions de pixels au total)</translation>
    </message>
</context>
<context>
    <name>MediaLibraryWidget</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Nouveau</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>New Folder</source>
        <translation>Nouveau dossier</translation>
    </message>
    <message>
        <source>Import...</source>
        <translation>Importer...</translation>
    </message>
    <message>
        <source>New...</source>
        <translation>Nouveau...</translation>
    </message>
    <message>
        <source> Search in %1</source>
        <translation> Rechercher dans %1</translation>
    </message>
    <message>
        <source>Rename...</source>
        <translation>Renommer...</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copier</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Coller</translation>
    </message>
    <message>
        <source>Replace...</source>
        <translation>Remplacer...</translation>
    </message>
    <message>
        <source>Edit...</source>
        <translation>Modifier...</translation>
    </message>
    <message>
        <source>Reveal in File Manager</source>
        <translation>Afficher dans le gestionnaire de fichiers</translation>
    </message>
</context>
<context>
    <name>MediaWidgets::ControlsWidget</name>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Lecture</translation>
    </message>
    <message>
        <source>Jump forwards</source>
        <translation>Avancer</translation>
    </message>
    <message>
        <source>Jump backwards</source>
        <translation>Reculer</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Arrêt</translation>
    </message>
</context>
<context>
    <name>MediaWidgets::PreviewRendererWidget</name>
    <message>
        <source>Unable to preview media</source>
        <translation>Impossible de prévisualiser le média</translation>
    </message>
</context>
<context>
    <name>Net::Mailgun</name>
    <message>
        <source>The e-mail service is not configured with a secure address.</source>
        <translation>Le service d&apos;e-mail n&apos;est pas configuré avec une adresse sécurisée.</translation>
    </message>
    <message>
        <source>The e-mail service answered with a redirect, which is not followed.</source>
        <translation>Le service d&apos;e-mail a répondu par une redirection, qui n&apos;est pas suivie.</translation>
    </message>
</context>
<context>
    <name>NewPanoramaWidget</name>
    <message>
        <source>Set video dimensions</source>
        <translation>Définir les dimensions vidéo</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Largeur</translation>
    </message>
    <message>
        <source>Pixels</source>
        <translation>Pixels</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Hauteur</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Ajouter</translation>
    </message>
</context>
<context>
    <name>NewPasswordWidget</name>
    <message>
        <source>Enter new password</source>
        <translation>Saisissez le nouveau mot de passe</translation>
    </message>
    <message>
        <source>Re-enter new password</source>
        <translation>Confirmez le nouveau mot de passe</translation>
    </message>
    <message>
        <source>Passwords do not match</source>
        <translation>Les mots de passe ne correspondent pas</translation>
    </message>
</context>
<context>
    <name>NodeLoginWidget</name>
    <message>
        <source>Login required</source>
        <translation>Connexion requise</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>Nom d&apos;utilisateur</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Mot de passe</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Security is enabled on %1 %2</source>
        <translation>La sécurité est activée sur %1 %2</translation>
    </message>
    <message>
        <source>Incorrect user name or password entered</source>
        <translation>Nom d&apos;utilisateur ou mot de passe incorrect</translation>
    </message>
    <message>
        <source>Incorrect password entered</source>
        <translation>Mot de passe incorrect</translation>
    </message>
    <message>
        <source>The controller did not answer the login. Please try again.</source>
        <translation>Le contrôleur n&apos;a pas répondu à la connexion. Veuillez réessayer.</translation>
    </message>
</context>
<context>
    <name>ObjectManagementWidget</name>
    <message>
        <source>Open</source>
        <translation>Ouvrir</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>Dupliquer</translation>
    </message>
</context>
<context>
    <name>OrvelloApp</name>
    <message>
        <source>Image Files (*.png *.jpg *.jpeg *.bmp)</source>
        <translation>Fichiers image (*.png *.jpg *.jpeg *.bmp)</translation>
    </message>
    <message>
        <source>Select an image</source>
        <translation>Sélectionner une image</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>An instance of this program is already running.
Please close it and try again.</source>
        <translation>Une instance de ce programme est déjà en cours d&apos;exécution.
Veuillez la fermer et réessayer.</translation>
    </message>
    <message>
        <source>Enable developer mode</source>
        <translation>Activer le mode développeur</translation>
    </message>
    <message>
        <source>Location file to open</source>
        <translation>Fichier de site à ouvrir</translation>
    </message>
    <message>
        <source>Create a new location</source>
        <translation>Créer un nouveau site</translation>
    </message>
    <message>
        <source>Browse for an existing location</source>
        <translation>Rechercher un site existant</translation>
    </message>
    <message>
        <source>Project modified</source>
        <translation>Projet modifié</translation>
    </message>
    <message>
        <source>The project, %1, has changed since it was last imported.</source>
        <translation>Le projet %1 a été modifié depuis sa dernière importation.</translation>
    </message>
    <message>
        <source>Some of the projects have changed since they were last imported.</source>
        <translation>Certains projets ont été modifiés depuis leur dernière importation.</translation>
    </message>
    <message>
        <source>Updating projects cannot be undone and the undo history will be cleared.</source>
        <translation>La mise à jour des projets ne peut pas être annulée et l&apos;historique d&apos;annulation sera effacé.</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Mettre à jour</translation>
    </message>
    <message>
        <source>Sync</source>
        <translation>Synchroniser</translation>
    </message>
    <message>
        <source>New Location...</source>
        <translation>Nouveau site...</translation>
    </message>
    <message>
        <source>Open Location...</source>
        <translation>Ouvrir un site...</translation>
    </message>
    <message>
        <source>Save Location</source>
        <translation>Enregistrer le site</translation>
    </message>
    <message>
        <source>Save Location As New...</source>
        <translation>Enregistrer le site sous un nouveau nom...</translation>
    </message>
    <message>
        <source>Close Location</source>
        <translation>Fermer le site</translation>
    </message>
    <message>
        <source>Choose a location to open</source>
        <translation>Choisissez un site à ouvrir</translation>
    </message>
    <message>
        <source> locations</source>
        <translation> - sites</translation>
    </message>
    <message>
        <source>New location</source>
        <translation>Nouveau site</translation>
    </message>
    <message>
        <source>Open location</source>
        <translation>Ouvrir le site</translation>
    </message>
    <message>
        <source>Failed to create the location</source>
        <translation>Impossible de créer le site</translation>
    </message>
    <message>
        <source>Failed to open the location</source>
        <translation>Impossible d&apos;ouvrir le site</translation>
    </message>
    <message>
        <source>Cannot open the location</source>
        <translation>Le site ne peut pas être ouvert</translation>
    </message>
    <message>
        <source>The location %2 was saved in a newer version of %1.</source>
        <translation>Le site %2 a été enregistré avec une version plus récente de %1.</translation>
    </message>
    <message>
        <source>There was an error detected while validating the location.</source>
        <translation>Une erreur a été détectée lors de la validation du site.</translation>
    </message>
    <message>
        <source>An error occurred while opening the location.</source>
        <translation>Une erreur s&apos;est produite lors de l&apos;ouverture du site.</translation>
    </message>
    <message>
        <source>Closing previous location...</source>
        <translation>Fermeture du site précédent...</translation>
    </message>
    <message>
        <source>Choose a disk location for this file</source>
        <translation>Choisissez un emplacement sur le disque pour ce fichier</translation>
    </message>
    <message>
        <source>Failed to save location</source>
        <translation>Impossible d&apos;enregistrer le site</translation>
    </message>
    <message>
        <source>There was an error when saving the location.</source>
        <translation>Une erreur s&apos;est produite lors de l&apos;enregistrement du site.</translation>
    </message>
    <message>
        <source>Location is modified</source>
        <translation>Le site a été modifié</translation>
    </message>
    <message>
        <source>The location is modified. Do you want to save changes?</source>
        <translation>Le site a été modifié. Voulez-vous enregistrer les modifications ?</translation>
    </message>
    <message>
        <source>Revert location</source>
        <translation>Rétablir le site</translation>
    </message>
    <message>
        <source>The location, %1, is already open. Do you want to lose any changes and revert to the saved version?</source>
        <translation>Le site %1 est déjà ouvert. Voulez-vous abandonner les modifications et revenir à la version enregistrée ?</translation>
    </message>
    <message>
        <source>The location %1 was last saved in an old software version (%2).</source>
        <translation>Le site %1 a été enregistré pour la dernière fois avec une ancienne version du logiciel (%2).</translation>
    </message>
    <message>
        <source>About %1</source>
        <translation>À propos d&apos;%1</translation>
    </message>
    <message>
        <source>Syncing to the controllers is not available in this version.</source>
        <translation>La synchronisation avec les contrôleurs n&apos;est pas disponible dans cette version.</translation>
    </message>
    <message>
        <source>%1 location (*.%2)</source>
        <translation>Site %1 (*.%2)</translation>
    </message>
    <message>
        <source>Other locations (*.%1)</source>
        <translation>Autres sites (*.%1)</translation>
    </message>
    <message>
        <source>Clean Panorama</source>
        <translation>Nettoyer le panorama</translation>
    </message>
    <message>
        <source>Remove invalid Panorama Contents</source>
        <translation>Supprimer le contenu non valide du panorama</translation>
    </message>
    <message>
        <source>Invalid Panorama content detected. Remove invalid content and open file?</source>
        <translation>Contenu de panorama non valide détecté. Supprimer le contenu non valide et ouvrir le fichier ?</translation>
    </message>
    <message>
        <source>Contents to remove: %1</source>
        <translation>Contenus à supprimer : %1</translation>
    </message>
    <message>
        <source>%1 is already running; it was asked to bring its window forward.</source>
        <translation>%1 est déjà en cours d&apos;exécution ; il lui a été demandé d&apos;afficher sa fenêtre au premier plan.</translation>
    </message>
    <message>
        <source>%1 is already running; it was asked to open %2.</source>
        <translation>%1 est déjà en cours d&apos;exécution ; il lui a été demandé d&apos;ouvrir %2.</translation>
    </message>
    <message>
        <source>The location stays open in the other instance.</source>
        <translation>Le site reste ouvert dans l&apos;autre instance.</translation>
    </message>
    <message>
        <source>%1 is refused: nobody with rights is logged in.</source>
        <translation>%1 est refusé : aucun utilisateur ayant des droits n&apos;est connecté.</translation>
    </message>
    <message>
        <source>%1 is refused: the %2 access level may not make this change.</source>
        <translation>%1 est refusé : le niveau d&apos;accès %2 ne peut pas faire cette modification.</translation>
    </message>
</context>
<context>
    <name>OrvelloGui</name>
    <message>
        <source>About %1</source>
        <translation>À propos d&apos;%1</translation>
    </message>
    <message>
        <source>Unsaved</source>
        <translation>Non enregistré</translation>
    </message>
    <message>
        <source>[Primary Window]</source>
        <translation>[Fenêtre principale]</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Fichier</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Édition</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>Set Calendar Locale...</source>
        <translation>Définir les paramètres régionaux du calendrier...</translation>
    </message>
    <message>
        <source>Send Feedback</source>
        <translation>Envoyer des commentaires</translation>
    </message>
    <message>
        <source>Security...</source>
        <translation>Sécurité...</translation>
    </message>
    <message>
        <source>The help is not installed with this copy of the program.</source>
        <translation>L&apos;aide n&apos;est pas installée avec cet exemplaire du programme.</translation>
    </message>
    <message>
        <source>Install the program again to get it back.</source>
        <translation>Réinstallez le programme pour la récupérer.</translation>
    </message>
    <message>
        <source>Recent Locations</source>
        <translation>Sites récents</translation>
    </message>
    <message>
        <source>No Recent Locations</source>
        <translation>Aucun site récent</translation>
    </message>
</context>
<context>
    <name>OrvelloProject</name>
    <message>
        <source>Older Working Copy</source>
        <translation>Ancienne copie de travail</translation>
    </message>
    <message>
        <source>A working copy of the location &quot;%1&quot; that was set aside when it could not be read holds changes saved automatically at %2, before the location was saved again. The location opens as it was last saved.</source>
        <translation>Une copie de travail du site « %1 », mise de côté quand elle ne pouvait pas être lue, contient des modifications enregistrées automatiquement à %2, avant que le site ne soit enregistré de nouveau. Le site s&apos;ouvre tel qu&apos;il a été enregistré pour la dernière fois.</translation>
    </message>
    <message>
        <source>Remove deletes that copy. Cancel keeps it in %1.</source>
        <translation>Supprimer efface cette copie. Annuler la conserve dans %1.</translation>
    </message>
    <message>
        <source>Open as Copy saves it as a new location file and opens that; the location itself stays as it is.</source>
        <translation>Ouvrir comme copie l&apos;enregistre dans un nouveau fichier de site et ouvre celui-ci ; le site lui-même reste tel qu&apos;il est.</translation>
    </message>
    <message>
        <source>Open as Copy...</source>
        <translation>Ouvrir comme copie...</translation>
    </message>
    <message>
        <source>Save the Older Copy as</source>
        <translation>Enregistrer l&apos;ancienne copie sous</translation>
    </message>
    <message>
        <source> (older copy)</source>
        <translation> (ancienne copie)</translation>
    </message>
    <message>
        <source>Locations (*.%1)</source>
        <translation>Sites (*.%1)</translation>
    </message>
    <message>
        <source>The copy cannot be saved over the location &quot;%1&quot; it comes from.</source>
        <translation>La copie ne peut pas être enregistrée à la place du site « %1 » dont elle provient.</translation>
    </message>
    <message>
        <source>The older working copy in %1 could not be saved as %2. It is kept where it is.</source>
        <translation>L&apos;ancienne copie de travail dans %1 n&apos;a pas pu être enregistrée sous %2. Elle est conservée où elle se trouve.</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Saving archive...</source>
        <translation>Enregistrement de l&apos;archive...</translation>
    </message>
    <message>
        <source>Saving location</source>
        <translation>Enregistrement du site</translation>
    </message>
    <message>
        <source>Failed to remove old cached data</source>
        <translation>Impossible de supprimer les anciennes données en cache</translation>
    </message>
    <message>
        <source>Location is locked</source>
        <translation>Le site est verrouillé</translation>
    </message>
    <message>
        <source>This location is open in another instance of %1. Do you want to break the lock?</source>
        <translation>Ce site est ouvert dans une autre instance de %1. Voulez-vous forcer le verrou ?</translation>
    </message>
    <message>
        <source>Only break the lock if you are sure that the location is not in use. Otherwise, this could lead to corruption of the location if another application is editing it.</source>
        <translation>Ne forcez le verrou que si vous êtes certain que le site n&apos;est pas utilisé. Sinon, le site risque d&apos;être endommagé si une autre application le modifie.</translation>
    </message>
    <message>
        <source>Break Lock</source>
        <translation>Forcer le verrou</translation>
    </message>
    <message>
        <source>Recover Changes</source>
        <translation>Récupérer les modifications</translation>
    </message>
    <message>
        <source>The location &quot;%1&quot; was not closed normally and has changes made after it was last saved. Do you want to recover them?</source>
        <translation>Le site « %1 » n&apos;a pas été fermé normalement et contient des modifications apportées après son dernier enregistrement. Voulez-vous les récupérer ?</translation>
    </message>
    <message>
        <source>Last saved: %1
Changes saved automatically: %2</source>
        <translation>Dernier enregistrement : %1
Modifications enregistrées automatiquement : %2</translation>
    </message>
    <message>
        <source>Recover opens the location with these changes; save it to keep them. Discard opens the location as it was last saved, and the changes are lost.</source>
        <translation>Récupérer ouvre le site avec ces modifications ; enregistrez-le pour les conserver. Abandonner ouvre le site tel qu&apos;il a été enregistré pour la dernière fois, et les modifications sont perdues.</translation>
    </message>
    <message>
        <source>Recover</source>
        <translation>Récupérer</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>Abandonner</translation>
    </message>
    <message>
        <source>Unrecognised file format</source>
        <translation>Format de fichier non reconnu</translation>
    </message>
    <message>
        <source>The location &quot;%1&quot; was not closed normally, but the changes saved automatically can&apos;t be recovered: its working copy is no longer as the automatic save left it.</source>
        <translation>Le site « %1 » n&apos;a pas été fermé normalement, mais les modifications enregistrées automatiquement ne peuvent pas être récupérées : sa copie de travail n&apos;est plus telle que l&apos;enregistrement automatique l&apos;a laissée.</translation>
    </message>
    <message>
        <source>Changes saved automatically: %1</source>
        <translation>Modifications enregistrées automatiquement : %1</translation>
    </message>
    <message>
        <source>The location opens as it was last saved.</source>
        <translation>Le site s&apos;ouvre tel qu&apos;il a été enregistré pour la dernière fois.</translation>
    </message>
    <message>
        <source>Open location</source>
        <translation>Ouvrir le site</translation>
    </message>
    <message>
        <source>The working copy of the location &quot;%1&quot; can&apos;t be read now: %2. Any changes saved in it automatically are not lost.</source>
        <translation>La copie de travail du site « %1 » ne peut pas être lue pour l’instant : %2. Les modifications enregistrées automatiquement ne sont pas perdues.</translation>
    </message>
    <message>
        <source>Open as Saved opens the location as it was last saved and keeps the working copy whole in %1; once it can be read again, a later open of the location offers its changes. Cancel leaves everything as it is, in %2, for the next open.</source>
        <translation>« Ouvrir tel qu’enregistré » ouvre le site tel qu’il a été enregistré la dernière fois et conserve la copie de travail entière dans %1 ; dès qu’elle pourra être lue à nouveau, une ouverture ultérieure du site proposera ses modifications. « Annuler » laisse tout en l’état, dans %2, pour la prochaine ouverture.</translation>
    </message>
    <message>
        <source>Open as Saved</source>
        <translation>Ouvrir tel qu’enregistré</translation>
    </message>
</context>
<context>
    <name>OverrideButtonPropertiesWidget</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>Background image</source>
        <translation>Image d&apos;arrière-plan</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>Parcourir...</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Effacer</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Afficher</translation>
    </message>
    <message>
        <source>Issues</source>
        <translation>Problèmes</translation>
    </message>
    <message>
        <source>Background colour</source>
        <translation>Couleur d&apos;arrière-plan</translation>
    </message>
    <message>
        <source>Text colour</source>
        <translation>Couleur du texte</translation>
    </message>
    <message>
        <source>Browse for background</source>
        <translation>Choisir un arrière-plan</translation>
    </message>
    <message>
        <source>Clear background</source>
        <translation>Effacer l&apos;arrière-plan</translation>
    </message>
    <message>
        <source>Show on disk</source>
        <translation>Afficher sur le disque</translation>
    </message>
    <message>
        <source>Image is not found</source>
        <translation>Image introuvable</translation>
    </message>
    <message>
        <source>No background set</source>
        <translation>Aucun arrière-plan défini</translation>
    </message>
    <message>
        <source>Set Playlist Background Colour</source>
        <translation>Définir la couleur d&apos;arrière-plan de la playlist</translation>
    </message>
    <message>
        <source>Set Playlist Text Colour</source>
        <translation>Définir la couleur du texte de la playlist</translation>
    </message>
</context>
<context>
    <name>OverridePropertiesWidget</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>Number of rows</source>
        <translation>Nombre de lignes</translation>
    </message>
    <message>
        <source>Number of columns</source>
        <translation>Nombre de colonnes</translation>
    </message>
    <message>
        <source>Grid spacing</source>
        <translation>Espacement de la grille</translation>
    </message>
    <message>
        <source>Font size</source>
        <translation>Taille de police</translation>
    </message>
    <message>
        <source>Footer font size</source>
        <translation>Taille de police du pied de page</translation>
    </message>
    <message>
        <source>Show master status</source>
        <translation>Afficher l&apos;état maître</translation>
    </message>
    <message>
        <source>Background image</source>
        <translation>Image d&apos;arrière-plan</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>Parcourir...</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Effacer</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Afficher</translation>
    </message>
    <message>
        <source>Issues</source>
        <translation>Problèmes</translation>
    </message>
    <message>
        <source>Background colour</source>
        <translation>Couleur d&apos;arrière-plan</translation>
    </message>
    <message>
        <source>Background text colour</source>
        <translation>Couleur du texte d&apos;arrière-plan</translation>
    </message>
    <message>
        <source>Playlist sort method</source>
        <translation>Tri des playlists</translation>
    </message>
    <message>
        <source>Alphabetical</source>
        <translation>Alphabétique</translation>
    </message>
    <message>
        <source>User</source>
        <translation>Utilisateur</translation>
    </message>
    <message>
        <source>Browse for background</source>
        <translation>Choisir un arrière-plan</translation>
    </message>
    <message>
        <source>Clear background</source>
        <translation>Effacer l&apos;arrière-plan</translation>
    </message>
    <message>
        <source>Show on disk</source>
        <translation>Afficher sur le disque</translation>
    </message>
    <message>
        <source>Image is not found</source>
        <translation>Image introuvable</translation>
    </message>
    <message>
        <source>No background set</source>
        <translation>Aucun arrière-plan défini</translation>
    </message>
</context>
<context>
    <name>OverrideViewWidget</name>
    <message>
        <source>Override</source>
        <translation>Forçage</translation>
    </message>
    <message>
        <source>Override Edit...</source>
        <translation>Modifier le forçage...</translation>
    </message>
    <message>
        <source>Edit...</source>
        <translation>Modifier...</translation>
    </message>
    <message>
        <source>Edit the properties of the override page</source>
        <translation>Modifier les propriétés de la page de forçage</translation>
    </message>
    <message>
        <source>Lock Button Positions</source>
        <translation>Verrouiller la position des boutons</translation>
    </message>
    <message>
        <source>Move playlists with the mouse</source>
        <translation>Déplacer les playlists avec la souris</translation>
    </message>
    <message>
        <source>Override Properties</source>
        <translation>Propriétés du forçage</translation>
    </message>
    <message>
        <source>Playlist Properties</source>
        <translation>Propriétés de la playlist</translation>
    </message>
</context>
<context>
    <name>PanoramaActions</name>
    <message>
        <source>Snap To Content</source>
        <translation>Aimanter au contenu</translation>
    </message>
    <message>
        <source>Indicate Locked Items</source>
        <translation>Signaler les éléments verrouillés</translation>
    </message>
    <message>
        <source>Snap To Grid</source>
        <translation>Aimanter à la grille</translation>
    </message>
    <message>
        <source>Crop Size to Contents</source>
        <translation>Rogner la taille au contenu</translation>
    </message>
    <message>
        <source>Remove from Panorama</source>
        <translation>Retirer du panorama</translation>
    </message>
    <message>
        <source>Send to Front</source>
        <translation>Mettre au premier plan</translation>
    </message>
    <message>
        <source>Send to Back</source>
        <translation>Mettre à l&apos;arrière-plan</translation>
    </message>
</context>
<context>
    <name>PanoramaItemPropertiesWidget</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>X</source>
        <translation>X</translation>
    </message>
    <message>
        <source>Pixels</source>
        <translation>Pixels</translation>
    </message>
    <message>
        <source>Y</source>
        <translation>Y</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Largeur</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Hauteur</translation>
    </message>
    <message>
        <source>Locked</source>
        <translation>Verrouillé</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Par défaut</translation>
    </message>
    <message>
        <source>Reset to Default</source>
        <translation>Rétablir la valeur par défaut</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
</context>
<context>
    <name>PanoramaPlanView</name>
    <message>
        <source>Unable to preview media</source>
        <translation>Impossible de prévisualiser le média</translation>
    </message>
</context>
<context>
    <name>PanoramaPreviewControls</name>
    <message>
        <source>Preview mode</source>
        <translation>Mode d&apos;aperçu</translation>
    </message>
    <message>
        <source>Items Only</source>
        <translation>Éléments seuls</translation>
    </message>
    <message>
        <source>Preview clipped to panorama items</source>
        <translation>Aperçu limité aux éléments du panorama</translation>
    </message>
    <message>
        <source>Dual</source>
        <translation>Double</translation>
    </message>
    <message>
        <source>Preview on canvas, showing items</source>
        <translation>Aperçu sur le canevas, éléments visibles</translation>
    </message>
    <message>
        <source>Panorama Only</source>
        <translation>Panorama seul</translation>
    </message>
    <message>
        <source>Preview on entire canvas with items hidden</source>
        <translation>Aperçu sur tout le canevas, éléments masqués</translation>
    </message>
    <message>
        <source>Unable to preview media</source>
        <translation>Impossible de prévisualiser le média</translation>
    </message>
</context>
<context>
    <name>PanoramaPropertiesWidget</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Set video dimensions</source>
        <translation>Définir les dimensions vidéo</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Largeur</translation>
    </message>
    <message>
        <source>Pixels</source>
        <translation>Pixels</translation>
    </message>
    <message>
        <source>Crop size to contents</source>
        <translation>Rogner la taille au contenu</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Hauteur</translation>
    </message>
    <message>
        <source>Crop to background image</source>
        <translation>Rogner à l&apos;image d&apos;arrière-plan</translation>
    </message>
    <message>
        <source>Background image</source>
        <translation>Image d&apos;arrière-plan</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Parcourir</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Effacer</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Afficher</translation>
    </message>
    <message>
        <source>Issues</source>
        <translation>Problèmes</translation>
    </message>
    <message>
        <source>Background mode</source>
        <translation>Mode d&apos;arrière-plan</translation>
    </message>
    <message>
        <source>Background colour</source>
        <translation>Couleur d&apos;arrière-plan</translation>
    </message>
    <message>
        <source>Grid colour</source>
        <translation>Couleur de la grille</translation>
    </message>
    <message>
        <source>Grid spacing</source>
        <translation>Espacement de la grille</translation>
    </message>
    <message>
        <source>Grid subdivisions</source>
        <translation>Subdivisions de la grille</translation>
    </message>
    <message>
        <source>Show grid</source>
        <translation>Afficher la grille</translation>
    </message>
    <message>
        <source>Snap to grid</source>
        <translation>Aimanter à la grille</translation>
    </message>
    <message>
        <source>Browse for background</source>
        <translation>Choisir un arrière-plan</translation>
    </message>
    <message>
        <source>Clear background</source>
        <translation>Effacer l&apos;arrière-plan</translation>
    </message>
    <message>
        <source>Show on disk</source>
        <translation>Afficher sur le disque</translation>
    </message>
    <message>
        <source>Image is not found</source>
        <translation>Image introuvable</translation>
    </message>
    <message>
        <source>Actual Size</source>
        <translation>Taille réelle</translation>
    </message>
    <message>
        <source>Fit</source>
        <translation>Ajuster</translation>
    </message>
    <message>
        <source>Fill</source>
        <translation>Remplir</translation>
    </message>
    <message>
        <source>Stretch</source>
        <translation>Étirer</translation>
    </message>
    <message>
        <source>Crop Size To Image</source>
        <translation>Rogner la taille à l&apos;image</translation>
    </message>
    <message>
        <source>No background set</source>
        <translation>Aucun arrière-plan défini</translation>
    </message>
</context>
<context>
    <name>PanoramaViewWidget</name>
    <message>
        <source>Delete Panorama</source>
        <translation>Supprimer le panorama</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Panorama - Read Only</source>
        <translation>Panorama - Lecture seule</translation>
    </message>
    <message>
        <source>Panorama</source>
        <translation>Panorama</translation>
    </message>
    <message>
        <source>No item selected</source>
        <translation>Aucun élément sélectionné</translation>
    </message>
    <message>
        <source>New Panorama</source>
        <translation>Nouveau panorama</translation>
    </message>
    <message>
        <source>Properties...</source>
        <translation>Propriétés...</translation>
    </message>
    <message>
        <source>Edit the properties of the current panorama</source>
        <translation>Modifier les propriétés du panorama actuel</translation>
    </message>
    <message>
        <source>New...</source>
        <translation>Nouveau...</translation>
    </message>
    <message>
        <source>Manage Panoramas...</source>
        <translation>Gérer les panoramas...</translation>
    </message>
    <message>
        <source>Manage...</source>
        <translation>Gérer...</translation>
    </message>
    <message>
        <source>Panorama Properties...</source>
        <translation>Propriétés du panorama...</translation>
    </message>
    <message>
        <source>Project Contents</source>
        <translation>Contenu du projet</translation>
    </message>
    <message>
        <source>Item Properties</source>
        <translation>Propriétés de l&apos;élément</translation>
    </message>
    <message>
        <source>Preview Media</source>
        <translation>Aperçu du média</translation>
    </message>
    <message>
        <source>Media Library</source>
        <translation>Médiathèque</translation>
    </message>
</context>
<context>
    <name>PasswordDialog</name>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Annuler</translation>
    </message>
    <message>
        <source>Change Password</source>
        <translation>Changer le mot de passe</translation>
    </message>
    <message>
        <source>Enter New Password</source>
        <translation>Saisir le nouveau mot de passe</translation>
    </message>
    <message>
        <source>Enter Password</source>
        <translation>Saisir le mot de passe</translation>
    </message>
</context>
<context>
    <name>PlayActionTypeModel</name>
    <message>
        <source>Play media</source>
        <translation>Lire un média</translation>
    </message>
    <message>
        <source>Delay</source>
        <translation>Délai</translation>
    </message>
    <message>
        <source>Fire trigger</source>
        <translation>Déclencher</translation>
    </message>
    <message>
        <source>Master intensity</source>
        <translation>Intensité générale</translation>
    </message>
    <message>
        <source>Start timeline</source>
        <translation>Démarrer la timeline</translation>
    </message>
    <message>
        <source>Release timeline</source>
        <translation>Libérer la timeline</translation>
    </message>
    <message>
        <source>Toggle timeline</source>
        <translation>Basculer la timeline</translation>
    </message>
</context>
<context>
    <name>PlaybackGroup</name>
    <message>
        <source>Group %1</source>
        <translation>Groupe %1</translation>
    </message>
</context>
<context>
    <name>PlaylistEditorWidget</name>
    <message>
        <source>Start</source>
        <translation>Début</translation>
    </message>
    <message>
        <source>Main</source>
        <translation>Principal</translation>
    </message>
    <message>
        <source>End</source>
        <translation>Fin</translation>
    </message>
    <message>
        <source>Actions</source>
        <translation>Actions</translation>
    </message>
    <message>
        <source>Media</source>
        <translation>Médias</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Panorama</source>
        <translation>Panorama</translation>
    </message>
    <message>
        <source>Playlist properties</source>
        <translation>Propriétés de la playlist</translation>
    </message>
    <message>
        <source>Loop main playlist</source>
        <translation>Boucler la playlist principale</translation>
    </message>
    <message>
        <source>Playlist Editor</source>
        <translation>Éditeur de playlist</translation>
    </message>
    <message>
        <source>Drag actions or media above to create a playlist</source>
        <translation>Glissez des actions ou des médias ci-dessus pour créer une playlist</translation>
    </message>
    <message>
        <source>Set loop behaviour</source>
        <translation>Définir le bouclage</translation>
    </message>
</context>
<context>
    <name>PlaylistItemEditorWidget</name>
    <message>
        <source>Duplicate Action (%1 Drag)</source>
        <translation>Dupliquer l&apos;action (%1 + glisser)</translation>
    </message>
    <message>
        <source>Delete Action</source>
        <translation>Supprimer l&apos;action</translation>
    </message>
</context>
<context>
    <name>PlaylistOverrideItem</name>
    <message>
        <source>Next Page</source>
        <translation>Page suivante</translation>
    </message>
    <message>
        <source>Previous Page</source>
        <translation>Page précédente</translation>
    </message>
</context>
<context>
    <name>PlaylistOverrideWidget</name>
    <message>
        <source>%1 of %2</source>
        <translation>%1 sur %2</translation>
    </message>
</context>
<context>
    <name>PlaylistPickerWidget</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>Playlist</source>
        <translation>Playlist</translation>
    </message>
    <message>
        <source>New...</source>
        <translation>Nouveau...</translation>
    </message>
    <message>
        <source>Duplicate and edit...</source>
        <translation>Dupliquer et modifier...</translation>
    </message>
    <message>
        <source>Edit...</source>
        <translation>Modifier...</translation>
    </message>
    <message>
        <source>- Start - </source>
        <translation>- Début - </translation>
    </message>
    <message>
        <source>- Main -</source>
        <translation>- Principal -</translation>
    </message>
    <message>
        <source>- End -</source>
        <translation>- Fin -</translation>
    </message>
</context>
<context>
    <name>PlaylistPropertiesWidget</name>
    <message>
        <source>Below normal</source>
        <translation>Inférieure à la normale</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normale</translation>
    </message>
    <message>
        <source>Above normal</source>
        <translation>Supérieure à la normale</translation>
    </message>
    <message>
        <source>Set playlist priority</source>
        <translation>Définir la priorité de la playlist</translation>
    </message>
    <message>
        <source>Set playlist colour</source>
        <translation>Définir la couleur de la playlist</translation>
    </message>
    <message>
        <source>Set playlist fade</source>
        <translation>Définir le fondu de la playlist</translation>
    </message>
    <message>
        <source>Set playlist override visibility</source>
        <translation>Définir la visibilité de la playlist dans le forçage</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>Priority</source>
        <translation>Priorité</translation>
    </message>
    <message>
        <source>Tag</source>
        <translation>Étiquette</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Bleu</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Vert</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>Jaune</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Rouge</translation>
    </message>
    <message>
        <source>Fade</source>
        <translation>Fondu</translation>
    </message>
    <message>
        <source>Hidden from override</source>
        <translation>Masquée dans le forçage</translation>
    </message>
    <message>
        <source>Allow start actions</source>
        <translation>Autoriser les actions de début</translation>
    </message>
    <message>
        <source>Allow end actions</source>
        <translation>Autoriser les actions de fin</translation>
    </message>
</context>
<context>
    <name>PlaylistView</name>
    <message>
        <source>New playlist</source>
        <translation>Nouvelle playlist</translation>
    </message>
    <message>
        <source>Edit playlist...</source>
        <translation>Modifier la playlist...</translation>
    </message>
    <message>
        <source>Duplicate playlist</source>
        <translation>Dupliquer la playlist</translation>
    </message>
    <message>
        <source>Remove playlist</source>
        <translation>Supprimer la playlist</translation>
    </message>
    <message numerus="yes">
        <source>This playlist is played by %n scheduled event(s).</source>
        <translation>
            <numerusform>Cette playlist est lue par %n événement planifié.</numerusform>
            <numerusform>Cette playlist est lue par %n événements planifiés.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Removing the playlist also removes its %n scheduled event(s).</source>
        <translation>
            <numerusform>Supprimer la playlist supprime aussi son événement planifié.</numerusform>
            <numerusform>Supprimer la playlist supprime aussi ses %n événements planifiés.</numerusform>
        </translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Supprimer</translation>
    </message>
</context>
<context>
    <name>PlaylistViewWidget</name>
    <message>
        <source>Playlists</source>
        <translation>Playlists</translation>
    </message>
    <message>
        <source>New unscheduled playlist...</source>
        <translation>Nouvelle playlist non planifiée...</translation>
    </message>
</context>
<context>
    <name>ProgressOverlayWidget</name>
    <message>
        <source>Please wait...</source>
        <translation>Veuillez patienter...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>ProjectContentsWidget</name>
    <message>
        <source>Add to Panorama</source>
        <translation>Ajouter au panorama</translation>
    </message>
    <message>
        <source>Expand All</source>
        <translation>Tout développer</translation>
    </message>
    <message>
        <source>Expand Groups</source>
        <translation>Développer les groupes</translation>
    </message>
    <message>
        <source>Collapse All</source>
        <translation>Tout réduire</translation>
    </message>
    <message>
        <source>Hide Unused Rows</source>
        <translation>Masquer les lignes inutilisées</translation>
    </message>
    <message>
        <source>Pixel Matrices</source>
        <translation>Matrices de pixels</translation>
    </message>
    <message>
        <source>Controllers</source>
        <translation>Contrôleurs</translation>
    </message>
    <message>
        <source>The output is %1 x %2 pixels, too large to place on a panorama.</source>
        <translation>La sortie mesure %1 x %2 pixels : elle est trop grande pour être placée sur un panorama.</translation>
    </message>
</context>
<context>
    <name>ProjectManagementWidget</name>
    <message>
        <source>Project</source>
        <translation>Projet</translation>
    </message>
</context>
<context>
    <name>ProjectsViewWidget</name>
    <message>
        <source>IP/Hostname(:Port)</source>
        <translation>IP/Nom d&apos;hôte(:Port)</translation>
    </message>
    <message>
        <source>Load %1...</source>
        <translation>Charger %1...</translation>
    </message>
    <message>
        <source>Delete Project</source>
        <translation>Supprimer le projet</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Connexion</translation>
    </message>
    <message>
        <source>Web Interface</source>
        <translation>Interface web</translation>
    </message>
    <message>
        <source>Manage Projects...</source>
        <translation>Gérer les projets...</translation>
    </message>
    <message>
        <source>Manage...</source>
        <translation>Gérer...</translation>
    </message>
    <message>
        <source>Find and edit the %1 projects</source>
        <translation>Rechercher et modifier les projets %1</translation>
    </message>
    <message>
        <source>Project - Read Only</source>
        <translation>Projet - Lecture seule</translation>
    </message>
    <message>
        <source>Project</source>
        <translation>Projet</translation>
    </message>
    <message>
        <source>Use the Device at %1</source>
        <translation>Utiliser l&apos;appareil à %1</translation>
    </message>
    <message>
        <source>Use %1</source>
        <translation>Utiliser %1</translation>
    </message>
</context>
<context>
    <name>QAbstractListModel</name>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Résolution</translation>
    </message>
    <message>
        <source>Frame rate</source>
        <translation>Fréquence d&apos;images</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>Durée</translation>
    </message>
    <message>
        <source>Bitrate</source>
        <translation>Débit</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>Set Folder Name</source>
        <translation>Renommer le dossier</translation>
    </message>
    <message>
        <source>Source media not found</source>
        <translation>Média source introuvable</translation>
    </message>
    <message>
        <source>Source media not found: %1</source>
        <translation>Média source introuvable : %1</translation>
    </message>
</context>
<context>
    <name>QDialog</name>
    <message>
        <source>Send Feedback</source>
        <translation>Envoyer des commentaires</translation>
    </message>
    <message>
        <source>Thank you for sending feedback on %1. Please let us know your thoughts on the product.
Please provide an email address so we can contact you about your feedback.
If you don&apos;t want to use this built in form, please send email to %2</source>
        <translation>Merci de nous envoyer vos commentaires sur %1. Dites-nous ce que vous pensez du produit.
Indiquez une adresse e-mail afin que nous puissions vous contacter au sujet de vos commentaires.
Si vous ne souhaitez pas utiliser ce formulaire intégré, écrivez à %2</translation>
    </message>
    <message>
        <source>This copy of %1 was built without the settings for sending feedback, so this form cannot send it.</source>
        <translation>Cette copie de %1 a été compilée sans les paramètres d&apos;envoi des commentaires : ce formulaire ne peut donc pas les envoyer.</translation>
    </message>
    <message>
        <source>Feedback</source>
        <translation>Commentaires</translation>
    </message>
    <message>
        <source>Message sent ok</source>
        <translation>Message envoyé</translation>
    </message>
    <message>
        <source>Message send failed</source>
        <translation>Échec de l&apos;envoi du message</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Edit error</source>
        <translation>Erreur de modification</translation>
    </message>
    <message>
        <source>An unknown error occurred when editing via:</source>
        <translation>Une erreur inconnue s&apos;est produite lors de la modification via :</translation>
    </message>
    <message>
        <source>Controllers</source>
        <translation>Contrôleurs</translation>
    </message>
    <message>
        <source>Panorama</source>
        <translation>Panorama</translation>
    </message>
    <message>
        <source>Schedule</source>
        <translation>Planning</translation>
    </message>
    <message>
        <source>Override</source>
        <translation>Forçage</translation>
    </message>
    <message>
        <source>Media files (%1)</source>
        <translation>Fichiers multimédias (%1)</translation>
    </message>
    <message>
        <source>All files (*.*)</source>
        <translation>Tous les fichiers (*.*)</translation>
    </message>
    <message>
        <source>Media</source>
        <translation>Médias</translation>
    </message>
    <message>
        <source>Select media to import</source>
        <translation>Choisissez les médias à importer</translation>
    </message>
    <message>
        <source>Select replacement media file</source>
        <translation>Choisissez le fichier média de remplacement</translation>
    </message>
    <message>
        <source>Timeline %1</source>
        <translation>Timeline %1</translation>
    </message>
    <message>
        <source>User</source>
        <translation>Utilisateur</translation>
    </message>
    <message>
        <source>Set Panorama Content Instance Locked</source>
        <translation>Verrouiller l&apos;instance de contenu du panorama</translation>
    </message>
    <message>
        <source>Set Panorama Name</source>
        <translation>Renommer le panorama</translation>
    </message>
    <message>
        <source> ddd d MMM</source>
        <comment>format: Mon 1 Feb</comment>
        <translation> ddd d MMM</translation>
    </message>
    <message>
        <source>ddd d</source>
        <comment>format: Tue 2</comment>
        <translation>ddd d</translation>
    </message>
    <message>
        <source>Separate schedule instance</source>
        <translation>Détacher l&apos;occurrence planifiée</translation>
    </message>
    <message>
        <source>Calendar Locale</source>
        <translation>Paramètres régionaux du calendrier</translation>
    </message>
    <message>
        <source>This locale is used to preview astronomical events in the Schedule view.
This does not affect playback; controllers will use the locale specified by their project.</source>
        <translation>Ces paramètres régionaux servent à prévisualiser les événements astronomiques dans la vue Planning.
Ils n&apos;ont aucun effet sur la lecture : les contrôleurs utilisent les paramètres régionaux de leur projet.</translation>
    </message>
    <message>
        <source>Set Preview Locale</source>
        <translation>Définir les paramètres régionaux d&apos;aperçu</translation>
    </message>
    <message>
        <source>INVALID</source>
        <translation>NON VALIDE</translation>
    </message>
    <message>
        <source>Database %1 Array %2 Object %3</source>
        <translation>Base de données %1 Tableau %2 Objet %3</translation>
    </message>
    <message>
        <source>An internal error occurred when editing via %1</source>
        <translation>Une erreur interne s&apos;est produite lors de la modification via %1</translation>
    </message>
    <message>
        <source>%1 command</source>
        <translation>Commande %1</translation>
    </message>
    <message>
        <source>Internal error</source>
        <translation>Erreur interne</translation>
    </message>
    <message>
        <source>Commit failure</source>
        <translation>Échec de la validation</translation>
    </message>
    <message>
        <source>Database already present</source>
        <translation>Base de données déjà présente</translation>
    </message>
    <message>
        <source>Database not present</source>
        <translation>Base de données absente</translation>
    </message>
    <message>
        <source>Database not initialised</source>
        <translation>Base de données non initialisée</translation>
    </message>
    <message>
        <source>File open error</source>
        <translation>Erreur d&apos;ouverture du fichier</translation>
    </message>
    <message>
        <source>Unknown array</source>
        <translation>Tableau inconnu</translation>
    </message>
    <message>
        <source>File save error</source>
        <translation>Erreur d&apos;enregistrement du fichier</translation>
    </message>
    <message>
        <source>Array not present</source>
        <translation>Tableau absent</translation>
    </message>
    <message>
        <source>Array load error</source>
        <translation>Erreur de chargement du tableau</translation>
    </message>
    <message>
        <source>Recover ID failed</source>
        <translation>Échec de la récupération de l&apos;identifiant</translation>
    </message>
    <message>
        <source>Swap error</source>
        <translation>Erreur d&apos;échange</translation>
    </message>
    <message>
        <source>Find error</source>
        <translation>Erreur de recherche</translation>
    </message>
    <message>
        <source>Edit transaction already started</source>
        <translation>Transaction de modification déjà commencée</translation>
    </message>
    <message>
        <source>Edit transaction not started</source>
        <translation>Transaction de modification non commencée</translation>
    </message>
    <message>
        <source>Edit transaction calling transponders</source>
        <translation>Transaction de modification en cours d&apos;appel des transpondeurs</translation>
    </message>
    <message>
        <source>ID allocation failed on add</source>
        <translation>Échec de l&apos;attribution d&apos;identifiant à l&apos;ajout</translation>
    </message>
    <message>
        <source>Added object already exists</source>
        <translation>L&apos;objet ajouté existe déjà</translation>
    </message>
    <message>
        <source>Sequence number mismatch on add</source>
        <translation>Numéro de séquence incohérent à l&apos;ajout</translation>
    </message>
    <message>
        <source>Removed invalid object</source>
        <translation>Objet supprimé non valide</translation>
    </message>
    <message>
        <source>Sequence number mismatch on remove</source>
        <translation>Numéro de séquence incohérent à la suppression</translation>
    </message>
    <message>
        <source>Restored object has pending edits</source>
        <translation>L&apos;objet restauré a des modifications en attente</translation>
    </message>
    <message>
        <source>Restored object already exists</source>
        <translation>L&apos;objet restauré existe déjà</translation>
    </message>
    <message>
        <source>Restored invalid object</source>
        <translation>Objet restauré non valide</translation>
    </message>
    <message>
        <source>ID allocation failed on restore</source>
        <translation>Échec de l&apos;attribution d&apos;identifiant à la restauration</translation>
    </message>
    <message>
        <source>Replaced object has pending edits</source>
        <translation>L&apos;objet remplacé a des modifications en attente</translation>
    </message>
    <message>
        <source>Replaced invalid object</source>
        <translation>Objet remplacé non valide</translation>
    </message>
    <message>
        <source>Sequence number mismatch on replace</source>
        <translation>Numéro de séquence incohérent au remplacement</translation>
    </message>
    <message>
        <source>Directory number already used</source>
        <translation>Numéro de répertoire déjà utilisé</translation>
    </message>
    <message>
        <source>Directory number not used</source>
        <translation>Numéro de répertoire inutilisé</translation>
    </message>
    <message>
        <source>Archive object not already present</source>
        <translation>Objet d&apos;archive absent</translation>
    </message>
    <message>
        <source>Not recording edits</source>
        <translation>Modifications non enregistrées</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Erreur inconnue</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Error parsing file header</source>
        <translation>Erreur d&apos;analyse de l&apos;en-tête du fichier</translation>
    </message>
    <message>
        <source>Unrecognised file format</source>
        <translation>Format de fichier non reconnu</translation>
    </message>
    <message>
        <source>File format is too new</source>
        <translation>Format de fichier trop récent</translation>
    </message>
    <message>
        <source>Sunday</source>
        <translation>Dimanche</translation>
    </message>
    <message>
        <source>Monday</source>
        <translation>Lundi</translation>
    </message>
    <message>
        <source>Tuesday</source>
        <translation>Mardi</translation>
    </message>
    <message>
        <source>Wednesday</source>
        <translation>Mercredi</translation>
    </message>
    <message>
        <source>Thursday</source>
        <translation>Jeudi</translation>
    </message>
    <message>
        <source>Friday</source>
        <translation>Vendredi</translation>
    </message>
    <message>
        <source>Saturday</source>
        <translation>Samedi</translation>
    </message>
    <message>
        <source>Sun</source>
        <translation>Dim</translation>
    </message>
    <message>
        <source>Mon</source>
        <translation>Lun</translation>
    </message>
    <message>
        <source>Tue</source>
        <translation>Mar</translation>
    </message>
    <message>
        <source>Wed</source>
        <translation>Mer</translation>
    </message>
    <message>
        <source>Thu</source>
        <translation>Jeu</translation>
    </message>
    <message>
        <source>Fri</source>
        <translation>Ven</translation>
    </message>
    <message>
        <source>Sat</source>
        <translation>Sam</translation>
    </message>
    <message>
        <source>January</source>
        <translation>Janvier</translation>
    </message>
    <message>
        <source>February</source>
        <translation>Février</translation>
    </message>
    <message>
        <source>March</source>
        <translation>Mars</translation>
    </message>
    <message>
        <source>April</source>
        <translation>Avril</translation>
    </message>
    <message>
        <source>May</source>
        <translation>Mai</translation>
    </message>
    <message>
        <source>June</source>
        <translation>Juin</translation>
    </message>
    <message>
        <source>July</source>
        <translation>Juillet</translation>
    </message>
    <message>
        <source>August</source>
        <translation>Août</translation>
    </message>
    <message>
        <source>September</source>
        <translation>Septembre</translation>
    </message>
    <message>
        <source>October</source>
        <translation>Octobre</translation>
    </message>
    <message>
        <source>November</source>
        <translation>Novembre</translation>
    </message>
    <message>
        <source>December</source>
        <translation>Décembre</translation>
    </message>
    <message>
        <source>First</source>
        <translation>Premier</translation>
    </message>
    <message>
        <source>Second</source>
        <translation>Deuxième</translation>
    </message>
    <message>
        <source>Third</source>
        <translation>Troisième</translation>
    </message>
    <message>
        <source>Fourth</source>
        <translation>Quatrième</translation>
    </message>
    <message>
        <source>Fifth</source>
        <translation>Cinquième</translation>
    </message>
    <message>
        <source>Last</source>
        <translation>Dernier</translation>
    </message>
    <message>
        <source>Every</source>
        <translation>Chaque</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Aucune</translation>
    </message>
    <message>
        <source>Daily</source>
        <translation>Quotidienne</translation>
    </message>
    <message>
        <source>Weekly</source>
        <translation>Hebdomadaire</translation>
    </message>
    <message>
        <source>Monthly on date</source>
        <translation>Mensuelle à date fixe</translation>
    </message>
    <message>
        <source>Monthly on day of week</source>
        <translation>Mensuelle par jour de semaine</translation>
    </message>
    <message>
        <source>Yearly</source>
        <translation>Annuelle</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Personnalisée</translation>
    </message>
    <message>
        <source>Hourly</source>
        <translation>Toutes les heures</translation>
    </message>
    <message>
        <source>First %1 on or after %2 %3 at %4</source>
        <translation>Premier %1 à partir du %3 %2 à %4</translation>
    </message>
    <message>
        <source>Last %1 of %2 at %3</source>
        <translation>Dernier %1 de %2 à %3</translation>
    </message>
    <message>
        <source> Local Standard Time</source>
        <translation> heure normale locale</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Inconnu</translation>
    </message>
    <message>
        <source>Linear</source>
        <comment>Dimmer curve name</comment>
        <translation>Linéaire</translation>
    </message>
    <message>
        <source>NonDim</source>
        <comment>Dimmer curve name</comment>
        <translation>Non gradué</translation>
    </message>
    <message>
        <source>5% Preheat</source>
        <comment>Dimmer curve name</comment>
        <translation>Préchauffage 5 %</translation>
    </message>
    <message>
        <source>10% Preheat</source>
        <comment>Dimmer curve name</comment>
        <translation>Préchauffage 10 %</translation>
    </message>
    <message>
        <source>Accelerate</source>
        <comment>Dimmer curve name</comment>
        <translation>Accélération</translation>
    </message>
    <message>
        <source>Brake</source>
        <comment>Dimmer curve name</comment>
        <translation>Freinage</translation>
    </message>
    <message>
        <source>Damped</source>
        <comment>Dimmer curve name</comment>
        <translation>Amorti</translation>
    </message>
    <message>
        <source>Square Law</source>
        <comment>Dimmer curve name</comment>
        <translation>Loi quadratique</translation>
    </message>
    <message>
        <source>Intensity</source>
        <comment>Kind</comment>
        <translation>Intensité</translation>
    </message>
    <message>
        <source>Position</source>
        <comment>Kind</comment>
        <translation>Position</translation>
    </message>
    <message>
        <source>Colour</source>
        <comment>Kind</comment>
        <translation>Couleur</translation>
    </message>
    <message>
        <source>Beam Image</source>
        <comment>Kind</comment>
        <translation>Image du faisceau</translation>
    </message>
    <message>
        <source>Beam Shape</source>
        <comment>Kind</comment>
        <translation>Forme du faisceau</translation>
    </message>
    <message>
        <source>Media</source>
        <comment>Kind</comment>
        <translation>Médias</translation>
    </message>
    <message>
        <source>Control</source>
        <comment>Kind</comment>
        <translation>Contrôle</translation>
    </message>
    <message>
        <source>Calculated</source>
        <comment>Kind</comment>
        <translation>Calculé</translation>
    </message>
    <message>
        <source>DALI</source>
        <comment>Kind</comment>
        <translation>DALI</translation>
    </message>
    <message>
        <source>None</source>
        <comment>Offset Style</comment>
        <translation>Aucune</translation>
    </message>
    <message>
        <source>Spread</source>
        <comment>Offset Style</comment>
        <translation>Réparti</translation>
    </message>
    <message>
        <source>Chaser</source>
        <comment>Offset Style</comment>
        <translation>Chenillard</translation>
    </message>
    <message>
        <source>Once</source>
        <comment>Offset Style</comment>
        <translation>Une fois</translation>
    </message>
    <message>
        <source>Chaser-Once</source>
        <comment>Offset Style</comment>
        <translation>Chenillard une fois</translation>
    </message>
    <message>
        <source>Default</source>
        <comment>XFade Path</comment>
        <translation>Par défaut</translation>
    </message>
    <message>
        <source>Linear</source>
        <comment>XFade Path</comment>
        <translation>Linéaire</translation>
    </message>
    <message>
        <source>Start</source>
        <comment>XFade Path</comment>
        <translation>Début</translation>
    </message>
    <message>
        <source>End</source>
        <comment>XFade Path</comment>
        <translation>Fin</translation>
    </message>
    <message>
        <source>Braked</source>
        <comment>XFade Path</comment>
        <translation>Freiné</translation>
    </message>
    <message>
        <source>Accelerated</source>
        <comment>XFade Path</comment>
        <translation>Accéléré</translation>
    </message>
    <message>
        <source>Damped</source>
        <comment>XFade Path</comment>
        <translation>Amorti</translation>
    </message>
    <message>
        <source>Overshoot</source>
        <comment>XFade Path</comment>
        <translation>Dépassement</translation>
    </message>
    <message>
        <source>Col At Start</source>
        <comment>XFade Path</comment>
        <translation>Couleur au début</translation>
    </message>
    <message>
        <source>Col At End</source>
        <comment>XFade Path</comment>
        <translation>Couleur à la fin</translation>
    </message>
    <message>
        <source>Int At Start</source>
        <comment>XFade Path</comment>
        <translation>Intensité au début</translation>
    </message>
    <message>
        <source>Int At End</source>
        <comment>XFade Path</comment>
        <translation>Intensité à la fin</translation>
    </message>
    <message>
        <source>Colour First</source>
        <comment>XFade Path</comment>
        <translation>Couleur d&apos;abord</translation>
    </message>
    <message>
        <source>Intensity First</source>
        <comment>XFade Path</comment>
        <translation>Intensité d&apos;abord</translation>
    </message>
    <message>
        <source>Forwards</source>
        <comment>Skew Direction</comment>
        <translation>Avant</translation>
    </message>
    <message>
        <source>Backwards</source>
        <comment>Skew Direction</comment>
        <translation>Arrière</translation>
    </message>
    <message>
        <source>In</source>
        <comment>Skew Direction</comment>
        <translation>Vers l&apos;intérieur</translation>
    </message>
    <message>
        <source>Out</source>
        <comment>Skew Direction</comment>
        <translation>Vers l&apos;extérieur</translation>
    </message>
    <message>
        <source>Shuffled</source>
        <comment>Skew Direction</comment>
        <translation>Aléatoire</translation>
    </message>
    <message>
        <source>None</source>
        <comment>Skew Type</comment>
        <translation>Aucune</translation>
    </message>
    <message>
        <source>Snaps</source>
        <comment>Skew Type</comment>
        <translation>Saut</translation>
    </message>
    <message>
        <source>Individually</source>
        <comment>Skew Type</comment>
        <translation>Individuellement</translation>
    </message>
    <message>
        <source>Wave</source>
        <comment>Skew Type</comment>
        <translation>Vague</translation>
    </message>
    <message>
        <source>Spread</source>
        <comment>Skew Type</comment>
        <translation>Réparti</translation>
    </message>
    <message>
        <source>Staggered</source>
        <comment>Skew Type</comment>
        <translation>Décalé</translation>
    </message>
    <message>
        <source>Multispeed</source>
        <comment>Skew Type</comment>
        <translation>Multivitesse</translation>
    </message>
    <message>
        <source>None</source>
        <comment>2D Skew Type</comment>
        <translation>Aucune</translation>
    </message>
    <message>
        <source>Wipe</source>
        <comment>2D Skew Type</comment>
        <translation>Balayage</translation>
    </message>
    <message>
        <source>Iris Open</source>
        <comment>2D Skew Type</comment>
        <translation>Ouverture en iris</translation>
    </message>
    <message>
        <source>Iris Close</source>
        <comment>2D Skew Type</comment>
        <translation>Fermeture en iris</translation>
    </message>
    <message>
        <source>Radial Wipe (CW)</source>
        <comment>2D Skew Type</comment>
        <translation>Balayage radial (horaire)</translation>
    </message>
    <message>
        <source>Curtain Open</source>
        <comment>2D Skew Type</comment>
        <translation>Ouverture en rideau</translation>
    </message>
    <message>
        <source>Curtain Close</source>
        <comment>2D Skew Type</comment>
        <translation>Fermeture en rideau</translation>
    </message>
    <message>
        <source>Radial Wipe (CCW)</source>
        <comment>2D Skew Type</comment>
        <translation>Balayage radial (antihoraire)</translation>
    </message>
    <message>
        <source>None</source>
        <comment>Effect shape name</comment>
        <translation>Aucune</translation>
    </message>
    <message>
        <source>Sine</source>
        <comment>Effect shape name</comment>
        <translation>Sinus</translation>
    </message>
    <message>
        <source>Cosine</source>
        <comment>Effect shape name</comment>
        <translation>Cosinus</translation>
    </message>
    <message>
        <source>Square</source>
        <comment>Effect shape name</comment>
        <translation>Carré</translation>
    </message>
    <message>
        <source>Triangle</source>
        <comment>Effect shape name</comment>
        <translation>Triangle</translation>
    </message>
    <message>
        <source>Ramp Up</source>
        <comment>Effect shape name</comment>
        <translation>Rampe montante</translation>
    </message>
    <message>
        <source>Ramp Down</source>
        <comment>Effect shape name</comment>
        <translation>Rampe descendante</translation>
    </message>
    <message>
        <source>Auto</source>
        <comment>DVI Resolution String</comment>
        <translation>Auto</translation>
    </message>
    <message>
        <source>1920x1080</source>
        <comment>DVI Resolution String</comment>
        <translation>1920x1080</translation>
    </message>
    <message>
        <source>1600x1200</source>
        <comment>DVI Resolution String</comment>
        <translation>1600x1200</translation>
    </message>
    <message>
        <source>1280x1024</source>
        <comment>DVI Resolution String</comment>
        <translation>1280x1024</translation>
    </message>
    <message>
        <source>1440x900</source>
        <comment>DVI Resolution String</comment>
        <translation>1440x900</translation>
    </message>
    <message>
        <source>1024x768</source>
        <comment>DVI Resolution String</comment>
        <translation>1024x768</translation>
    </message>
    <message>
        <source>Square</source>
        <comment>Element shape name</comment>
        <translation>Carré</translation>
    </message>
    <message>
        <source>Round</source>
        <comment>Element shape name</comment>
        <translation>Rond</translation>
    </message>
    <message>
        <source>Dependent</source>
        <comment>SpaceType name</comment>
        <translation>Dépendant</translation>
    </message>
    <message>
        <source>Independent</source>
        <comment>SpaceType name</comment>
        <translation>Indépendant</translation>
    </message>
    <message>
        <source>Independent Except Off</source>
        <comment>SpaceType name</comment>
        <translation>Indépendant sauf éteint</translation>
    </message>
    <message>
        <source>All Content Targets</source>
        <comment>Content Target name</comment>
        <translation>Toutes les cibles de contenu</translation>
    </message>
    <message>
        <source>Primary</source>
        <comment>Content Target name</comment>
        <translation>Principale</translation>
    </message>
    <message>
        <source>Secondary</source>
        <comment>Content Target name</comment>
        <translation>Secondaire</translation>
    </message>
    <message>
        <source>Target 3</source>
        <comment>Content Target name</comment>
        <translation>Cible 3</translation>
    </message>
    <message>
        <source>Target 4</source>
        <comment>Content Target name</comment>
        <translation>Cible 4</translation>
    </message>
    <message>
        <source>Target 5</source>
        <comment>Content Target name</comment>
        <translation>Cible 5</translation>
    </message>
    <message>
        <source>Target 6</source>
        <comment>Content Target name</comment>
        <translation>Cible 6</translation>
    </message>
    <message>
        <source>Target 7</source>
        <comment>Content Target name</comment>
        <translation>Cible 7</translation>
    </message>
    <message>
        <source>Target 8</source>
        <comment>Content Target name</comment>
        <translation>Cible 8</translation>
    </message>
    <message>
        <source>Invalid parameter type</source>
        <translation>Type de paramètre non valide</translation>
    </message>
    <message>
        <source>Invalid parameter function</source>
        <translation>Fonction de paramètre non valide</translation>
    </message>
    <message>
        <source>Invalid patch offset</source>
        <translation>Décalage de patch non valide</translation>
    </message>
    <message>
        <source>No paramranges specified</source>
        <translation>Aucune plage de paramètres indiquée</translation>
    </message>
    <message>
        <source>No parameters specified</source>
        <translation>Aucun paramètre indiqué</translation>
    </message>
    <message>
        <source>No patch points specified</source>
        <translation>Aucun point de patch indiqué</translation>
    </message>
    <message>
        <source>Invalid patch point specified</source>
        <translation>Point de patch indiqué non valide</translation>
    </message>
    <message>
        <source>Empty patch point specified</source>
        <translation>Point de patch indiqué vide</translation>
    </message>
    <message>
        <source>Number of channels in element doesn&apos;t match total footprint</source>
        <translation>Le nombre de canaux de l&apos;élément ne correspond pas à l&apos;empreinte totale</translation>
    </message>
    <message>
        <source>No name specified</source>
        <translation>Aucun nom indiqué</translation>
    </message>
    <message>
        <source>Invalid model class</source>
        <translation>Classe de modèle non valide</translation>
    </message>
    <message>
        <source>Model class is not set</source>
        <translation>Classe de modèle non définie</translation>
    </message>
    <message>
        <source>Invalid manufacturer id</source>
        <translation>Identifiant de fabricant non valide</translation>
    </message>
    <message>
        <source>ModelId not set</source>
        <translation>ModelId non défini</translation>
    </message>
    <message>
        <source>Invalid model key</source>
        <translation>Clé de modèle non valide</translation>
    </message>
    <message>
        <source>No elements specified</source>
        <translation>Aucun élément indiqué</translation>
    </message>
    <message>
        <source>Geometry does not match visible element count</source>
        <translation>La géométrie ne correspond pas au nombre d&apos;éléments visibles</translation>
    </message>
    <message>
        <source>Patch Lookup size doesn&apos;t match element count</source>
        <translation>La taille de la table de patch ne correspond pas au nombre d&apos;éléments</translation>
    </message>
    <message>
        <source>Patchmap contains duplicate or invalid entries</source>
        <translation>La carte de patch contient des entrées en double ou non valides</translation>
    </message>
    <message>
        <source>Element dimensions not initialised</source>
        <translation>Dimensions des éléments non initialisées</translation>
    </message>
    <message>
        <source>Fountain fixtures must have a square shape</source>
        <translation>Les appareils de fontaine doivent être de forme carrée</translation>
    </message>
    <message>
        <source>Only LED and fountain fixtures can have a shape that isn&apos;t round</source>
        <translation>Seuls les appareils LED et de fontaine peuvent avoir une forme non ronde</translation>
    </message>
    <message>
        <source>Welcome</source>
        <translation>Bienvenue</translation>
    </message>
    <message>
        <source>Controller</source>
        <translation>Contrôleur</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Par défaut</translation>
    </message>
    <message>
        <source>Replication</source>
        <translation>Réplication</translation>
    </message>
    <message>
        <source>Pixel Matrix</source>
        <translation>Matrice de pixels</translation>
    </message>
    <message>
        <source>Sawtooth</source>
        <comment>Effect shape name</comment>
        <translation>Dents de scie</translation>
    </message>
    <message>
        <source>Unnamed Folder</source>
        <translation>Dossier sans nom</translation>
    </message>
    <message>
        <source>Media %1</source>
        <translation>Média %1</translation>
    </message>
    <message>
        <source>Playlist %1</source>
        <translation>Playlist %1</translation>
    </message>
    <message>
        <source>Composition</source>
        <translation>Composition</translation>
    </message>
    <message>
        <source>the fixture(s)</source>
        <translation>le ou les appareils</translation>
    </message>
    <message>
        <source>fixture(s)</source>
        <translation>appareil(s)</translation>
    </message>
    <message>
        <source>the fixture element(s)</source>
        <translation>le ou les éléments d&apos;appareil</translation>
    </message>
    <message>
        <source>fixture element(s)</source>
        <translation>élément(s) d&apos;appareil</translation>
    </message>
    <message>
        <source>the fixture instance(s)</source>
        <translation>la ou les instances d&apos;appareil</translation>
    </message>
    <message>
        <source>fixture instance(s)</source>
        <translation>instance(s) d&apos;appareil</translation>
    </message>
    <message>
        <source>the scene(s)</source>
        <translation>la ou les scènes</translation>
    </message>
    <message>
        <source>scene(s)</source>
        <translation>scène(s)</translation>
    </message>
    <message>
        <source>the function(s)</source>
        <translation>la ou les fonctions</translation>
    </message>
    <message>
        <source>function(s)</source>
        <translation>fonction(s)</translation>
    </message>
    <message>
        <source>the custom preset(s)</source>
        <translation>le ou les préréglages personnalisés</translation>
    </message>
    <message>
        <source>custom preset(s)</source>
        <translation>préréglage(s) personnalisé(s)</translation>
    </message>
    <message>
        <source>the font(s)</source>
        <translation>la ou les polices</translation>
    </message>
    <message>
        <source>font(s)</source>
        <translation>police(s)</translation>
    </message>
    <message>
        <source>the interface(s)</source>
        <translation>la ou les interfaces</translation>
    </message>
    <message>
        <source>interface(s)</source>
        <translation>interface(s)</translation>
    </message>
    <message>
        <source>the timeline(s)</source>
        <translation>la ou les timelines</translation>
    </message>
    <message>
        <source>timeline(s)</source>
        <translation>timeline(s)</translation>
    </message>
    <message>
        <source>the trigger(s)</source>
        <translation>le ou les déclencheurs</translation>
    </message>
    <message>
        <source>trigger(s)</source>
        <translation>déclencheur(s)</translation>
    </message>
    <message>
        <source>the remote devices(s)</source>
        <translation>le ou les appareils distants</translation>
    </message>
    <message>
        <source>remote device(s)</source>
        <translation>appareil(s) distant(s)</translation>
    </message>
    <message>
        <source>the power supplies</source>
        <translation>les alimentations</translation>
    </message>
    <message>
        <source>power supply(s)</source>
        <translation>alimentation(s)</translation>
    </message>
    <message>
        <source>the layout(s)</source>
        <translation>la ou les dispositions</translation>
    </message>
    <message>
        <source>layout(s)</source>
        <translation>disposition(s)</translation>
    </message>
    <message>
        <source>the page(s)</source>
        <translation>la ou les pages</translation>
    </message>
    <message>
        <source>page(s)</source>
        <translation>page(s)</translation>
    </message>
    <message>
        <source>the control(s)</source>
        <translation>la ou les commandes</translation>
    </message>
    <message>
        <source>control(s)</source>
        <translation>commande(s)</translation>
    </message>
    <message>
        <source>the theme(s)</source>
        <translation>le ou les thèmes</translation>
    </message>
    <message>
        <source>theme(s)</source>
        <translation>thème(s)</translation>
    </message>
    <message>
        <source>the folder(s)</source>
        <translation>le ou les dossiers</translation>
    </message>
    <message>
        <source>folder(s)</source>
        <translation>dossier(s)</translation>
    </message>
    <message>
        <source>the universes(s)</source>
        <translation>le ou les univers</translation>
    </message>
    <message>
        <source>universe(s)</source>
        <translation>univers</translation>
    </message>
    <message>
        <source>the fixture personalities</source>
        <translation>les personnalités d&apos;appareil</translation>
    </message>
    <message>
        <source>fixture personality(s)</source>
        <translation>personnalité(s) d&apos;appareil</translation>
    </message>
    <message>
        <source>the composition(s)</source>
        <translation>la ou les compositions</translation>
    </message>
    <message>
        <source>composition(s)</source>
        <translation>composition(s)</translation>
    </message>
    <message>
        <source>the IO module(s)</source>
        <translation>le ou les modules E/S</translation>
    </message>
    <message>
        <source>IO module(s)</source>
        <translation>module(s) E/S</translation>
    </message>
    <message>
        <source>the instance(s)</source>
        <translation>la ou les instances</translation>
    </message>
    <message>
        <source>instance(s)</source>
        <translation>instance(s)</translation>
    </message>
    <message>
        <source>the space(s)</source>
        <translation>le ou les espaces</translation>
    </message>
    <message>
        <source>space(s)</source>
        <translation>espace(s)</translation>
    </message>
    <message>
        <source>the tag set(s)</source>
        <translation>le ou les jeux d&apos;étiquettes</translation>
    </message>
    <message>
        <source>tag set(s)</source>
        <translation>jeu(x) d&apos;étiquettes</translation>
    </message>
    <message>
        <source>the tag(s)</source>
        <translation>la ou les étiquettes</translation>
    </message>
    <message>
        <source>tag(s)</source>
        <translation>étiquette(s)</translation>
    </message>
    <message>
        <source>the Tolv pass-through bus(es)</source>
        <translation>le ou les bus de transit Tolv</translation>
    </message>
    <message>
        <source>Tolv pass-through bus(es)</source>
        <translation>bus de transit Tolv</translation>
    </message>
    <message>
        <source>the third party device(s)</source>
        <translation>le ou les appareils tiers</translation>
    </message>
    <message>
        <source>third party device(s)</source>
        <translation>appareil(s) tiers</translation>
    </message>
    <message>
        <source>the colour tag(s)</source>
        <translation>la ou les étiquettes de couleur</translation>
    </message>
    <message>
        <source>colour tag(s)</source>
        <translation>étiquette(s) de couleur</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>Audio</translation>
    </message>
    <message>
        <source>Scenes</source>
        <translation>Scènes</translation>
    </message>
    <message>
        <source>DALI</source>
        <translation>DALI</translation>
    </message>
    <message>
        <source>Custom Presets</source>
        <translation>Préréglages personnalisés</translation>
    </message>
    <message>
        <source>Recordings</source>
        <translation>Enregistrements</translation>
    </message>
    <message>
        <source>Linear</source>
        <comment>Contour type</comment>
        <translation>Linéaire</translation>
    </message>
    <message>
        <source>Radial</source>
        <comment>Contour type</comment>
        <translation>Radial</translation>
    </message>
    <message>
        <source>Conical</source>
        <comment>Contour type</comment>
        <translation>Conique</translation>
    </message>
    <message>
        <source>Square</source>
        <comment>Contour type</comment>
        <translation>Carré</translation>
    </message>
    <message>
        <source>Noise</source>
        <comment>Contour type</comment>
        <translation>Bruit</translation>
    </message>
    <message>
        <source>Perlin Noise</source>
        <comment>Contour type</comment>
        <translation>Bruit de Perlin</translation>
    </message>
    <message>
        <source>Bilinear</source>
        <comment>Contour type</comment>
        <translation>Bilinéaire</translation>
    </message>
    <message>
        <source>None</source>
        <comment>Contour repeat</comment>
        <translation>Aucune</translation>
    </message>
    <message>
        <source>Sawtooth</source>
        <comment>Contour repeat</comment>
        <translation>Dents de scie</translation>
    </message>
    <message>
        <source>Triangle</source>
        <comment>Contour repeat</comment>
        <translation>Triangle</translation>
    </message>
    <message>
        <source>Immediately</source>
        <comment>Text Change Behaviour</comment>
        <translation>Immédiatement</translation>
    </message>
    <message>
        <source>On Loop</source>
        <comment>Text Change Behaviour</comment>
        <translation>À la boucle</translation>
    </message>
    <message>
        <source>On Release</source>
        <comment>Text Change Behaviour</comment>
        <translation>Au relâchement</translation>
    </message>
    <message>
        <source>Critical</source>
        <translation>Critique</translation>
    </message>
    <message>
        <source>Terse</source>
        <translation>Concis</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normale</translation>
    </message>
    <message>
        <source>Extended</source>
        <translation>Étendu</translation>
    </message>
    <message>
        <source>Verbose</source>
        <translation>Détaillé</translation>
    </message>
    <message>
        <source>Debug</source>
        <translation>Débogage</translation>
    </message>
    <message>
        <source>System</source>
        <translation>Système</translation>
    </message>
    <message>
        <source>Project</source>
        <translation>Projet</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Heure</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Sortie</translation>
    </message>
    <message>
        <source>IO</source>
        <translation>E/S</translation>
    </message>
    <message>
        <source>Trigger</source>
        <translation>Déclencheur</translation>
    </message>
    <message>
        <source>Controller API</source>
        <translation>API du contrôleur</translation>
    </message>
    <message>
        <source>, Repeat Count %1</source>
        <translation>, nombre de répétitions %1</translation>
    </message>
    <message>
        <source>, Angle %1, Repeat Style %2</source>
        <translation>, angle %1, style de répétition %2</translation>
    </message>
    <message>
        <source>, Repeat Style %1</source>
        <translation>, style de répétition %1</translation>
    </message>
    <message>
        <source>, Seed %1</source>
        <translation>, graine %1</translation>
    </message>
    <message>
        <source>, X Scale %1, Y Scale %2, Depth %3, Seed %4</source>
        <translation>, échelle X %1, échelle Y %2, profondeur %3, graine %4</translation>
    </message>
    <message>
        <source>The limit has been reached.</source>
        <translation>La limite est atteinte.</translation>
    </message>
    <message numerus="yes">
        <source>You can only add %n more piece(s) of media in this location file.</source>
        <translation>
            <numerusform>Vous ne pouvez plus ajouter que %n média dans ce fichier de site.</numerusform>
            <numerusform>Vous ne pouvez plus ajouter que %n médias dans ce fichier de site.</numerusform>
        </translation>
    </message>
    <message>
        <source>There is insufficient capacity to add this media.</source>
        <translation>La capacité est insuffisante pour ajouter ce média.</translation>
    </message>
    <message>
        <source>There is insufficient capacity to create these folders.</source>
        <translation>La capacité est insuffisante pour créer ces dossiers.</translation>
    </message>
    <message numerus="yes">
        <source>You can only create %n more folder(s) in this location file.</source>
        <translation>
            <numerusform>Vous ne pouvez plus créer que %n dossier dans ce fichier de site.</numerusform>
            <numerusform>Vous ne pouvez plus créer que %n dossiers dans ce fichier de site.</numerusform>
        </translation>
    </message>
    <message>
        <source>There is insufficient capacity to create these playlists.</source>
        <translation>La capacité est insuffisante pour créer ces playlists.</translation>
    </message>
    <message>
        <source>You can only create %1 more playlists in this location file.</source>
        <translation>Vous ne pouvez plus créer que %1 playlists dans ce fichier de site.</translation>
    </message>
    <message>
        <source>There is insufficient capacity to import these projects.</source>
        <translation>La capacité est insuffisante pour importer ces projets.</translation>
    </message>
    <message numerus="yes">
        <source>You can only create %n more projects(s).</source>
        <translation>
            <numerusform>Vous ne pouvez plus créer que %n projet.</numerusform>
            <numerusform>Vous ne pouvez plus créer que %n projets.</numerusform>
        </translation>
    </message>
    <message>
        <source>New Folder</source>
        <translation>Nouveau dossier</translation>
    </message>
    <message>
        <source>Remove play action</source>
        <translation>Supprimer l&apos;action de lecture</translation>
    </message>
    <message>
        <source>Remove play actions</source>
        <translation>Supprimer les actions de lecture</translation>
    </message>
    <message>
        <source>Replace play action</source>
        <translation>Remplacer l&apos;action de lecture</translation>
    </message>
    <message>
        <source>Replace play actions</source>
        <translation>Remplacer les actions de lecture</translation>
    </message>
    <message>
        <source>%1 project (*.%2 *.%3)</source>
        <translation>Projet %1 (*.%2 *.%3)</translation>
    </message>
    <message>
        <source>Other project (*.%1 *.%2)</source>
        <translation>Autre projet (*.%1 *.%2)</translation>
    </message>
    <message>
        <source>Select a project to import</source>
        <translation>Choisissez un projet à importer</translation>
    </message>
    <message>
        <source>Failed to open the project file: %1</source>
        <translation>Impossible d&apos;ouvrir le fichier de projet : %1</translation>
    </message>
    <message>
        <source>The project header is not valid: %1</source>
        <translation>L&apos;en-tête du projet n&apos;est pas valide : %1</translation>
    </message>
    <message>
        <source>The project is too old to be used with %1, it must be saved in %2 2.5 or later</source>
        <translation>Le projet est trop ancien pour être utilisé avec %1 ; il doit être enregistré avec %2 2.5 ou ultérieur</translation>
    </message>
    <message>
        <source>The project was not created by %1</source>
        <translation>Le projet n&apos;a pas été créé par %1</translation>
    </message>
    <message>
        <source>Locate Project</source>
        <translation>Localiser le projet</translation>
    </message>
    <message>
        <source>The project, %1, cannot be found. Do you want to locate it?</source>
        <translation>Le projet %1 est introuvable. Voulez-vous le localiser ?</translation>
    </message>
    <message>
        <source>Locate %1</source>
        <translation>Localiser %1</translation>
    </message>
    <message>
        <source>The selected project doesn&apos;t match the expected project</source>
        <translation>Le projet sélectionné ne correspond pas au projet attendu</translation>
    </message>
    <message>
        <source>Start</source>
        <comment>Timeline play action mode</comment>
        <translation>Début</translation>
    </message>
    <message>
        <source>Stop</source>
        <comment>Timeline play action mode</comment>
        <translation>Arrêt</translation>
    </message>
    <message>
        <source>Toggle</source>
        <comment>Timeline play action mode</comment>
        <translation>Basculer</translation>
    </message>
    <message>
        <source>Jump to %1</source>
        <translation>Aller à %1</translation>
    </message>
    <message>
        <source>Play %1</source>
        <translation>Lire %1</translation>
    </message>
    <message>
        <source>Delay for %1</source>
        <translation>Attendre %1</translation>
    </message>
    <message>
        <source>Fire trigger %1</source>
        <translation>Déclencher %1</translation>
    </message>
    <message>
        <source>%1 timeline %2</source>
        <translation>%1 la timeline %2</translation>
    </message>
    <message>
        <source>Set intensity to %1%</source>
        <translation>Régler l&apos;intensité à %1 %</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is an unterminated wildcard</source>
        <translation>« %1 » est un joker non terminé</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a valid hex character</source>
        <translation>« %1 » n&apos;est pas un caractère hexadécimal valide</translation>
    </message>
    <message>
        <source>Invalid serial format</source>
        <comment>textToSerialString</comment>
        <translation>Format de numéro de série non valide</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>The location&apos;s record of which playlists use which media clips, and of the playlist numbers in use, could not be built. Media clips may appear unused and playlist numbers may be given twice.</source>
        <translation>Impossible de constituer le relevé du site indiquant quels clips médias sont utilisés par quelles playlists et quels numéros de playlist sont pris. Des clips médias peuvent sembler inutilisés et un numéro de playlist peut être attribué deux fois.</translation>
    </message>
    <message>
        <source>Admin</source>
        <comment>User access level</comment>
        <translation>Administrateur</translation>
    </message>
    <message>
        <source>Schedule</source>
        <comment>User access level</comment>
        <translation>Planning</translation>
    </message>
    <message>
        <source>Override</source>
        <comment>User access level</comment>
        <translation>Forçage</translation>
    </message>
    <message>
        <source>Scheduled event limit reached. This event will not be created.</source>
        <translation>Limite d&apos;événements planifiés atteinte. Cet événement ne sera pas créé.</translation>
    </message>
    <message>
        <source>All Groups</source>
        <translation>Tous les groupes</translation>
    </message>
    <message>
        <source>All Fixtures</source>
        <translation>Tous les appareils</translation>
    </message>
    <message>
        <source>All Pixel Matrices</source>
        <translation>Toutes les matrices de pixels</translation>
    </message>
    <message>
        <source>Failed to load %1</source>
        <translation>Impossible de charger %1</translation>
    </message>
    <message>
        <source>Failed to clean the common folder</source>
        <translation>Impossible de nettoyer le dossier commun</translation>
    </message>
    <message>
        <source>Failed to create the common folder</source>
        <translation>Impossible de créer le dossier commun</translation>
    </message>
    <message>
        <source>The project at %1 doesn&apos;t match the expected project</source>
        <translation>Le projet situé dans %1 ne correspond pas au projet attendu</translation>
    </message>
    <message>
        <source>Failed to open %1</source>
        <translation>Impossible d&apos;ouvrir %1</translation>
    </message>
    <message>
        <source>Failed to clean the working folder %1</source>
        <translation>Impossible de nettoyer le dossier de travail %1</translation>
    </message>
    <message>
        <source>Failed to create the working folder %1</source>
        <translation>Impossible de créer le dossier de travail %1</translation>
    </message>
    <message>
        <source>Failed to extract the project contents</source>
        <translation>Impossible d&apos;extraire le contenu du projet</translation>
    </message>
    <message>
        <source>Failed to read the project contents</source>
        <translation>Impossible de lire le contenu du projet</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>inconnue</translation>
    </message>
    <message>
        <source>The project %1 was saved in a newer version of %2. You must use version %3 or later to open it.</source>
        <translation>Le projet %1 a été enregistré avec une version plus récente de %2. Vous devez utiliser la version %3 ou ultérieure pour l&apos;ouvrir.</translation>
    </message>
    <message>
        <source>Failed to load the project %1: %2</source>
        <translation>Impossible de charger le projet %1 : %2</translation>
    </message>
    <message>
        <source>Failed to create the controller folder</source>
        <translation>Impossible de créer le dossier du contrôleur</translation>
    </message>
    <message>
        <source>it cannot be registered</source>
        <translation>il ne peut pas être enregistré</translation>
    </message>
    <message>
        <source>Unsupported fixture types</source>
        <translation>Types d&apos;appareils non pris en charge</translation>
    </message>
    <message>
        <source>This project contains fixture types that have changed during beta testing and may now not work correctly.
Please contact support if you need to continue using this project.</source>
        <translation>Ce projet contient des types d&apos;appareils modifiés pendant la phase bêta, qui risquent de ne plus fonctionner correctement.
Contactez l&apos;assistance si vous devez continuer à utiliser ce projet.</translation>
    </message>
    <message>
        <source>All %1</source>
        <translation>%1 (tous)</translation>
    </message>
    <message>
        <source>There is insufficient capacity to create these panorama content instances.</source>
        <translation>La capacité est insuffisante pour créer ces instances de contenu de panorama.</translation>
    </message>
    <message numerus="yes">
        <source>You can only create %n more panorama content instance(s) in this location file.</source>
        <translation>
            <numerusform>Vous ne pouvez plus créer que %n instance de contenu de panorama dans ce fichier de site.</numerusform>
            <numerusform>Vous ne pouvez plus créer que %n instances de contenu de panorama dans ce fichier de site.</numerusform>
        </translation>
    </message>
    <message>
        <source>New Panorama Content</source>
        <translation>Nouveau contenu de panorama</translation>
    </message>
    <message>
        <source>Delete Panorama Content Instances</source>
        <translation>Supprimer les instances de contenu du panorama</translation>
    </message>
    <message>
        <source>Move Panorama Content Instance</source>
        <translation>Déplacer l&apos;instance de contenu du panorama</translation>
    </message>
    <message>
        <source>Move Content Targets</source>
        <translation>Déplacer les cibles de contenu</translation>
    </message>
    <message>
        <source>Resize Panorama Content Instance</source>
        <translation>Redimensionner l&apos;instance de contenu du panorama</translation>
    </message>
    <message>
        <source>Send To Back</source>
        <translation>Mettre à l&apos;arrière-plan</translation>
    </message>
    <message>
        <source>Send To Front</source>
        <translation>Mettre au premier plan</translation>
    </message>
    <message>
        <source>Move </source>
        <translation>Déplacer </translation>
    </message>
    <message>
        <source>Import Media Clip</source>
        <translation>Importer un clip média</translation>
    </message>
    <message>
        <source>%1 is not a video or still image that can be played.</source>
        <translation>%1 n&apos;est pas une vidéo ou une image fixe lisible.</translation>
    </message>
    <message>
        <source>%1 does not exist.</source>
        <translation>%1 n&apos;existe pas.</translation>
    </message>
    <message>
        <source>The media clips were not able to be imported.</source>
        <translation>Les clips médias n&apos;ont pas pu être importés.</translation>
    </message>
    <message>
        <source>Some clips were not able to be imported.</source>
        <translation>Certains clips n&apos;ont pas pu être importés.</translation>
    </message>
    <message>
        <source>Do you wish to continue importing the other clips?</source>
        <translation>Voulez-vous continuer l&apos;importation des autres clips ?</translation>
    </message>
    <message>
        <source>Paste Media Clip</source>
        <translation>Coller le clip média</translation>
    </message>
    <message>
        <source>Move Media Clip</source>
        <translation>Déplacer le clip média</translation>
    </message>
    <message>
        <source>Set Media Clip Path</source>
        <translation>Définir le chemin du clip média</translation>
    </message>
    <message>
        <source>Items are in use</source>
        <translation>Des éléments sont utilisés</translation>
    </message>
    <message>
        <source>Other media clips are using this piece of media.
Do you wish to continue?</source>
        <translation>D&apos;autres clips médias utilisent ce média.
Voulez-vous continuer ?</translation>
    </message>
    <message>
        <source>There are other missing media clips.</source>
        <translation>D&apos;autres clips médias sont manquants.</translation>
    </message>
    <message>
        <source>Do you want to search the same folder for other missing media clips?</source>
        <translation>Voulez-vous rechercher les autres clips médias manquants dans le même dossier ?</translation>
    </message>
    <message>
        <source>Set Media Clip Name</source>
        <translation>Renommer le clip média</translation>
    </message>
    <message>
        <source>Delete Folder</source>
        <translation>Supprimer le dossier</translation>
    </message>
    <message>
        <source>Some of the selected items are used in this location.</source>
        <translation>Certains des éléments sélectionnés sont utilisés dans ce site.</translation>
    </message>
    <message>
        <source>Do you wish to delete these items?</source>
        <translation>Voulez-vous supprimer ces éléments ?</translation>
    </message>
    <message>
        <source>Set Object Folder Name</source>
        <translation>Renommer le dossier d&apos;objets</translation>
    </message>
    <message>
        <source>Set Override View Background Image</source>
        <translation>Définir l&apos;image d&apos;arrière-plan de la vue de forçage</translation>
    </message>
    <message>
        <source>There is insufficient capacity to create panorama.</source>
        <translation>La capacité est insuffisante pour créer le panorama.</translation>
    </message>
    <message numerus="yes">
        <source>You can only create %n more panorama(s).</source>
        <translation>
            <numerusform>Vous ne pouvez plus créer que %n panorama.</numerusform>
            <numerusform>Vous ne pouvez plus créer que %n panoramas.</numerusform>
        </translation>
    </message>
    <message>
        <source>New Panorama</source>
        <translation>Nouveau panorama</translation>
    </message>
    <message>
        <source>Delete Panorama</source>
        <translation>Supprimer le panorama</translation>
    </message>
    <message>
        <source>Delete Panoramas</source>
        <translation>Supprimer les panoramas</translation>
    </message>
    <message>
        <source>Duplicate Panorama</source>
        <translation>Dupliquer le panorama</translation>
    </message>
    <message>
        <source>The new panorama dimensions are too large.</source>
        <translation>Les nouvelles dimensions du panorama sont trop grandes.</translation>
    </message>
    <message>
        <source>The maximum panorama dimensions are %1 x %2</source>
        <translation>Les dimensions maximales d&apos;un panorama sont %1 x %2</translation>
    </message>
    <message>
        <source>Set Panorama Width</source>
        <translation>Définir la largeur du panorama</translation>
    </message>
    <message>
        <source>Set Panorama Height</source>
        <translation>Définir la hauteur du panorama</translation>
    </message>
    <message>
        <source>Set Panorama Size To Background Image</source>
        <translation>Ajuster la taille du panorama à l&apos;image d&apos;arrière-plan</translation>
    </message>
    <message>
        <source>Set Panorama size to contents</source>
        <translation>Ajuster la taille du panorama au contenu</translation>
    </message>
    <message>
        <source>Set Panorama Background Colour</source>
        <translation>Définir la couleur d&apos;arrière-plan du panorama</translation>
    </message>
    <message>
        <source>Set Panorama Background Image Scale Mode</source>
        <translation>Définir la mise à l&apos;échelle de l&apos;image d&apos;arrière-plan du panorama</translation>
    </message>
    <message>
        <source>Set Panorama Grid Visibility</source>
        <translation>Définir la visibilité de la grille du panorama</translation>
    </message>
    <message>
        <source>Set Panorama Grid Spacing</source>
        <translation>Définir l&apos;espacement de la grille du panorama</translation>
    </message>
    <message>
        <source>Set Panorama Grid Subdivisions</source>
        <translation>Définir les subdivisions de la grille du panorama</translation>
    </message>
    <message>
        <source>Set Panorama Grid Colour</source>
        <translation>Définir la couleur de la grille du panorama</translation>
    </message>
    <message>
        <source>Set Panorama Background Image</source>
        <translation>Définir l&apos;image d&apos;arrière-plan du panorama</translation>
    </message>
    <message>
        <source>Insert play action</source>
        <translation>Insérer une action de lecture</translation>
    </message>
    <message>
        <source>Swap play action</source>
        <translation>Échanger l&apos;action de lecture</translation>
    </message>
    <message>
        <source>Set type of play action</source>
        <translation>Définir le type de l&apos;action de lecture</translation>
    </message>
    <message>
        <source>Set type of play actions</source>
        <translation>Définir le type des actions de lecture</translation>
    </message>
    <message>
        <source>Add playlist section</source>
        <translation>Ajouter une section de playlist</translation>
    </message>
    <message>
        <source>Remove playlist section</source>
        <translation>Supprimer la section de playlist</translation>
    </message>
    <message>
        <source>Rename playlist</source>
        <translation>Renommer la playlist</translation>
    </message>
    <message>
        <source>Set playlist panorama</source>
        <translation>Définir le panorama de la playlist</translation>
    </message>
    <message>
        <source>Create new playlist</source>
        <translation>Créer une playlist</translation>
    </message>
    <message>
        <source>Delete playlist</source>
        <translation>Supprimer la playlist</translation>
    </message>
    <message>
        <source>Duplicate playlist</source>
        <translation>Dupliquer la playlist</translation>
    </message>
    <message>
        <source>Set Playlist Panorama</source>
        <translation>Définir le panorama de la playlist</translation>
    </message>
    <message>
        <source>Set Playlist Button Background Image</source>
        <translation>Définir l&apos;image d&apos;arrière-plan du bouton de la playlist</translation>
    </message>
    <message>
        <source>Delete Project</source>
        <translation>Supprimer le projet</translation>
    </message>
    <message>
        <source>Delete Projects</source>
        <translation>Supprimer les projets</translation>
    </message>
    <message>
        <source>Importing projects</source>
        <translation>Importation des projets</translation>
    </message>
    <message>
        <source>Set Controller Address</source>
        <translation>Définir l&apos;adresse du contrôleur</translation>
    </message>
    <message>
        <source>New Scheduled Event</source>
        <translation>Nouvel événement planifié</translation>
    </message>
    <message>
        <source>Add New Scheduled Event</source>
        <translation>Ajouter un événement planifié</translation>
    </message>
    <message>
        <source>Delete Scheduled Event</source>
        <translation>Supprimer l&apos;événement planifié</translation>
    </message>
    <message>
        <source>Delete Scheduled Events</source>
        <translation>Supprimer les événements planifiés</translation>
    </message>
    <message>
        <source>Set schedule playlist</source>
        <translation>Définir la playlist de l&apos;événement</translation>
    </message>
    <message>
        <source>Switch schedule start to time</source>
        <translation>Début de l&apos;événement à une heure fixe</translation>
    </message>
    <message>
        <source>Switch schedule start to astro</source>
        <translation>Début de l&apos;événement astronomique</translation>
    </message>
    <message>
        <source>Switch schedule end to astro</source>
        <translation>Fin de l&apos;événement astronomique</translation>
    </message>
    <message>
        <source>Switch schedule end to time</source>
        <translation>Fin de l&apos;événement à une heure fixe</translation>
    </message>
    <message>
        <source>Switch schedule end to duration</source>
        <translation>Fin de l&apos;événement selon une durée</translation>
    </message>
    <message>
        <source>Switch schedule end to auto</source>
        <translation>Fin de l&apos;événement automatique</translation>
    </message>
    <message>
        <source>Change schedule start date</source>
        <translation>Modifier la date de début de l&apos;événement</translation>
    </message>
    <message>
        <source>Change schedule start</source>
        <translation>Modifier le début de l&apos;événement</translation>
    </message>
    <message>
        <source>%1 a schedule exception</source>
        <translation>%1 une exception de planning</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Ajouter</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Move Scheduled Event</source>
        <translation>Déplacer l&apos;événement planifié</translation>
    </message>
    <message>
        <source>Change schedule recurrence</source>
        <translation>Modifier la récurrence de l&apos;événement</translation>
    </message>
    <message>
        <source>There is insufficient capacity to create user.</source>
        <translation>La capacité est insuffisante pour créer l&apos;utilisateur.</translation>
    </message>
    <message numerus="yes">
        <source>You can only create %n more user(s).</source>
        <translation>
            <numerusform>Vous ne pouvez plus créer que %n utilisateur.</numerusform>
            <numerusform>Vous ne pouvez plus créer que %n utilisateurs.</numerusform>
        </translation>
    </message>
    <message>
        <source>New User</source>
        <translation>Nouvel utilisateur</translation>
    </message>
    <message>
        <source>Delete User</source>
        <translation>Supprimer l&apos;utilisateur</translation>
    </message>
    <message>
        <source>Delete Admin and Promote User</source>
        <translation>Supprimer l&apos;administrateur et promouvoir l&apos;utilisateur</translation>
    </message>
    <message>
        <source>Edit User</source>
        <translation>Modifier l&apos;utilisateur</translation>
    </message>
    <message>
        <source>Hourly at %1m %2s</source>
        <translation>Toutes les heures à %1 min %2 s</translation>
    </message>
    <message>
        <source>%1 on %2</source>
        <comment>a time of day on a date</comment>
        <translation>%1 le %2</translation>
    </message>
    <message>
        <source>%1 on weekdays</source>
        <comment>a time of day</comment>
        <translation>%1 en semaine</translation>
    </message>
    <message>
        <source>%1 on %2</source>
        <comment>a time of day on a weekday</comment>
        <translation>%1 le %2</translation>
    </message>
    <message>
        <source>%1 every day</source>
        <comment>a time of day</comment>
        <translation>%1 tous les jours</translation>
    </message>
    <message>
        <source>%1 cannot be used as a media clip: %2.</source>
        <translation>%1 ne peut pas servir de clip média : %2.</translation>
    </message>
    <message>
        <source>%1 is a GIF animation, which cannot be played; convert it to a video (MP4, say) and import that.</source>
        <translation>%1 est une animation GIF, qui ne peut pas être lue ; convertissez-la en vidéo (MP4, par exemple) et importez celle-ci.</translation>
    </message>
    <message>
        <source>“%1” is in the library as %2.</source>
        <translation>« %1 » est dans la médiathèque sous le nom %2.</translation>
    </message>
    <message>
        <source>This file is in the media library already.</source>
        <translation>Ce fichier est déjà dans la médiathèque.</translation>
    </message>
    <message>
        <source>Some of these files are in the media library already.</source>
        <translation>Certains de ces fichiers sont déjà dans la médiathèque.</translation>
    </message>
    <message>
        <source>Import them again as clips with names of their own, or leave them out and import the rest?</source>
        <translation>Les importer à nouveau comme clips sous leur propre nom, ou les laisser de côté et importer le reste ?</translation>
    </message>
    <message>
        <source>“%1” has the same content as “%2”.</source>
        <translation>« %1 » a le même contenu que « %2 ».</translation>
    </message>
    <message>
        <source>Two of these files have the same content.</source>
        <translation>Deux de ces fichiers ont le même contenu.</translation>
    </message>
    <message>
        <source>Some of these files have the same content.</source>
        <translation>Certains de ces fichiers ont le même contenu.</translation>
    </message>
    <message>
        <source>Import it again as a clip with a name of its own, or leave it out and import the rest?</source>
        <translation>L’importer à nouveau comme clip sous son propre nom, ou le laisser de côté et importer le reste ?</translation>
    </message>
    <message>
        <source>Import Again</source>
        <translation>Importer à nouveau</translation>
    </message>
    <message>
        <source>Leave Out</source>
        <translation>Laisser de côté</translation>
    </message>
</context>
<context>
    <name>QPlatformTheme</name>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
</context>
<context>
    <name>QStyledItemDelegate</name>
    <message>
        <source>Last modified: </source>
        <translation>Dernière modification : </translation>
    </message>
</context>
<context>
    <name>QUndoStack</name>
    <message>
        <source>Undo</source>
        <comment>Default text for undo action</comment>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Undo %1</source>
        <translation>Annuler %1</translation>
    </message>
    <message>
        <source>Redo</source>
        <comment>Default text for redo action</comment>
        <translation>Rétablir</translation>
    </message>
    <message>
        <source>Redo %1</source>
        <translation>Rétablir %1</translation>
    </message>
</context>
<context>
    <name>QWidget</name>
    <message>
        <source>No panorama selected</source>
        <translation>Aucun panorama sélectionné</translation>
    </message>
</context>
<context>
    <name>RecurrenceWidget</name>
    <message>
        <source>None</source>
        <translation>Aucune</translation>
    </message>
    <message>
        <source>Daily</source>
        <translation>Quotidienne</translation>
    </message>
    <message>
        <source>Weekly</source>
        <translation>Hebdomadaire</translation>
    </message>
    <message>
        <source>Monthly: Day</source>
        <translation>Mensuelle : jour</translation>
    </message>
    <message>
        <source>Monthly: Date</source>
        <translation>Mensuelle : date</translation>
    </message>
    <message>
        <source>Yearly</source>
        <translation>Annuelle</translation>
    </message>
    <message>
        <source>Every week on:</source>
        <translation>Chaque semaine le :</translation>
    </message>
    <message>
        <source>Weeks</source>
        <translation>Semaines</translation>
    </message>
    <message>
        <source>Days</source>
        <translation>Jours</translation>
    </message>
    <message>
        <source>Every</source>
        <comment>Every %1 days</comment>
        <translation>Tous les</translation>
    </message>
    <message>
        <source>days</source>
        <comment>Every %1 days</comment>
        <translation>jours</translation>
    </message>
    <message>
        <source>Day </source>
        <comment>Day %1 of every month</comment>
        <translation>Le jour </translation>
    </message>
    <message>
        <source>of every month</source>
        <comment>Day %1 of every month</comment>
        <translation>de chaque mois</translation>
    </message>
</context>
<context>
    <name>ReferencePlaylistItemEditorBase</name>
    <message>
        <source>Number</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
</context>
<context>
    <name>RemoveScheduleRangeWidget</name>
    <message>
        <source>From:</source>
        <translation>Du :</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>Au :</translation>
    </message>
    <message>
        <source>Events in range:</source>
        <translation>Événements de la période :</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Supprimer</translation>
    </message>
</context>
<context>
    <name>Scene::Type</name>
    <message>
        <source>Static</source>
        <translation>Statique</translation>
    </message>
    <message>
        <source>Dynamic</source>
        <translation>Dynamique</translation>
    </message>
    <message>
        <source>Timeline</source>
        <translation>Timeline</translation>
    </message>
</context>
<context>
    <name>ScheduleCalendar</name>
    <message>
        <source>Week</source>
        <translation>Semaine</translation>
    </message>
    <message>
        <source>4 Weeks</source>
        <translation>4 semaines</translation>
    </message>
    <message>
        <source>Month</source>
        <translation>Mois</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Précédent</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Suivant</translation>
    </message>
    <message>
        <source>Today</source>
        <translation>Aujourd&apos;hui</translation>
    </message>
</context>
<context>
    <name>ScheduleColumnView</name>
    <message>
        <source>Zoom Out</source>
        <translation>Zoom arrière</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>Zoom avant</translation>
    </message>
    <message>
        <source>Zoom To Fit</source>
        <translation>Ajuster à la fenêtre</translation>
    </message>
</context>
<context>
    <name>ScheduleEditWidget</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Début</translation>
    </message>
    <message>
        <source>End</source>
        <translation>Fin</translation>
    </message>
    <message>
        <source>Recurrence</source>
        <translation>Récurrence</translation>
    </message>
    <message>
        <source>Recurrence description</source>
        <translation>Description de la récurrence</translation>
    </message>
    <message>
        <source>Until</source>
        <translation>Jusqu&apos;au</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Heure</translation>
    </message>
    <message>
        <source>Astro</source>
        <translation>Astro</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>Durée</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>Match playlist length</source>
        <translation>Durée de la playlist</translation>
    </message>
    <message>
        <source>%1 and %2</source>
        <translation>%1 et %2</translation>
    </message>
    <message>
        <source>Invalid recurrence</source>
        <translation>Récurrence non valide</translation>
    </message>
    <message>
        <source>Every day</source>
        <translation>Tous les jours</translation>
    </message>
    <message>
        <source>Every %1 days</source>
        <translation>Tous les %1 jours</translation>
    </message>
    <message>
        <source>Every %1</source>
        <translation>Chaque %1</translation>
    </message>
    <message>
        <source>On the %1 %2 of every month</source>
        <translation>Le %1 %2 de chaque mois</translation>
    </message>
    <message>
        <source>On day %1 of every month</source>
        <translation>Le %1 de chaque mois</translation>
    </message>
    <message>
        <source>Every year</source>
        <translation>Tous les ans</translation>
    </message>
    <message>
        <source>No repeat</source>
        <translation>Aucune répétition</translation>
    </message>
    <message>
        <source>Invalid recurrence: choose at least one day of the week.</source>
        <translation>Récurrence non valide : choisissez au moins un jour de la semaine.</translation>
    </message>
    <message>
        <source>Invalid recurrence: choose at least one week and one day.</source>
        <translation>Récurrence non valide : choisissez au moins une semaine et un jour.</translation>
    </message>
    <message>
        <source>Invalid recurrence: choose a day from 1 to 31.</source>
        <translation>Récurrence non valide : choisissez un jour de 1 à 31.</translation>
    </message>
    <message>
        <source>Invalid recurrence: it matches no date.</source>
        <translation>Récurrence non valide : elle ne correspond à aucune date.</translation>
    </message>
    <message>
        <source>Set schedule end time</source>
        <translation>Définir l&apos;heure de fin de l&apos;événement</translation>
    </message>
    <message>
        <source>Set schedule duration</source>
        <translation>Définir la durée de l&apos;événement</translation>
    </message>
    <message>
        <source>Set schedule astronomical end</source>
        <translation>Définir la fin astronomique de l&apos;événement</translation>
    </message>
    <message>
        <source>Set recurrence end date</source>
        <translation>Définir la date de fin de la récurrence</translation>
    </message>
    <message>
        <source>, </source>
        <comment>between the names of a list but the last two</comment>
        <translation>, </translation>
    </message>
</context>
<context>
    <name>ScheduleGridView</name>
    <message>
        <source>%1 more items</source>
        <translation>%1 éléments de plus</translation>
    </message>
</context>
<context>
    <name>ScheduleItemEditor</name>
    <message>
        <source>Schedule</source>
        <translation>Planning</translation>
    </message>
    <message>
        <source>Scheduled Event Editor</source>
        <translation>Éditeur d&apos;événement planifié</translation>
    </message>
    <message>
        <source>&lt; Back</source>
        <translation>&lt; Retour</translation>
    </message>
    <message>
        <source>Are you sure you want to discard your changes?</source>
        <translation>Voulez-vous vraiment abandonner vos modifications ?</translation>
    </message>
</context>
<context>
    <name>ScheduleMonthView</name>
    <message>
        <source>MMMM yyyy</source>
        <comment>month title format</comment>
        <translation>MMMM yyyy</translation>
    </message>
</context>
<context>
    <name>ScheduleViewWidget</name>
    <message>
        <source>Today</source>
        <translation>Aujourd&apos;hui</translation>
    </message>
    <message>
        <source>7-day</source>
        <translation>7 jours</translation>
    </message>
    <message>
        <source>4-week</source>
        <translation>4 semaines</translation>
    </message>
    <message>
        <source>Month</source>
        <translation>Mois</translation>
    </message>
    <message>
        <source>Previous week</source>
        <translation>Semaine précédente</translation>
    </message>
    <message>
        <source>Previous month</source>
        <translation>Mois précédent</translation>
    </message>
    <message>
        <source>Previous four weeks</source>
        <translation>Quatre semaines précédentes</translation>
    </message>
    <message>
        <source>Next week</source>
        <translation>Semaine suivante</translation>
    </message>
    <message>
        <source>Next month</source>
        <translation>Mois suivant</translation>
    </message>
    <message>
        <source>Next four weeks</source>
        <translation>Quatre semaines suivantes</translation>
    </message>
    <message>
        <source>Previous day</source>
        <translation>Jour précédent</translation>
    </message>
    <message>
        <source>Show today</source>
        <translation>Afficher aujourd&apos;hui</translation>
    </message>
    <message>
        <source>Next day</source>
        <translation>Jour suivant</translation>
    </message>
    <message>
        <source>Remove events in range...</source>
        <translation>Supprimer les événements d&apos;une période...</translation>
    </message>
    <message>
        <source>Schedule - Read Only</source>
        <translation>Planning - Lecture seule</translation>
    </message>
    <message>
        <source>Schedule</source>
        <translation>Planning</translation>
    </message>
</context>
<context>
    <name>Scheduling</name>
    <message>
        <source>Duration</source>
        <translation>Durée</translation>
    </message>
    <message>
        <source>Date and Time</source>
        <translation>Date et heure</translation>
    </message>
    <message>
        <source>Astronomical Event</source>
        <translation>Événement astronomique</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>First</source>
        <translation>Premier</translation>
    </message>
    <message>
        <source>Second</source>
        <translation>Deuxième</translation>
    </message>
    <message>
        <source>Third</source>
        <translation>Troisième</translation>
    </message>
    <message>
        <source>Fourth</source>
        <translation>Quatrième</translation>
    </message>
    <message>
        <source>Last</source>
        <translation>Dernier</translation>
    </message>
    <message>
        <source>Once</source>
        <translation>Une fois</translation>
    </message>
    <message>
        <source>Daily</source>
        <translation>Quotidienne</translation>
    </message>
    <message>
        <source>Weekly</source>
        <translation>Hebdomadaire</translation>
    </message>
    <message>
        <source>Monthly (by day)</source>
        <translation>Mensuelle (par jour)</translation>
    </message>
    <message>
        <source>Monthly (by date)</source>
        <translation>Mensuelle (par date)</translation>
    </message>
    <message>
        <source>Yearly</source>
        <translation>Annuelle</translation>
    </message>
    <message>
        <source>Yearly (by date)</source>
        <translation>Annuelle (par date)</translation>
    </message>
    <message>
        <source>Yearly (by day)</source>
        <translation>Annuelle (par jour)</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Number of times</source>
        <translation>Nombre de fois</translation>
    </message>
    <message>
        <source>Recur forever</source>
        <translation>Répéter indéfiniment</translation>
    </message>
</context>
<context>
    <name>SkinProperties</name>
    <message>
        <source>Gradient top colour</source>
        <translation>Couleur du haut du dégradé</translation>
    </message>
    <message>
        <source>Gradient top position</source>
        <translation>Position du haut du dégradé</translation>
    </message>
    <message>
        <source>Gradient bottom colour</source>
        <translation>Couleur du bas du dégradé</translation>
    </message>
    <message>
        <source>Gradient bottom position</source>
        <translation>Position du bas du dégradé</translation>
    </message>
    <message>
        <source>Border colour</source>
        <translation>Couleur de la bordure</translation>
    </message>
    <message>
        <source>Border width</source>
        <translation>Largeur de la bordure</translation>
    </message>
    <message>
        <source>Corner radius</source>
        <translation>Rayon des angles</translation>
    </message>
    <message>
        <source>Bold text</source>
        <translation>Texte en gras</translation>
    </message>
    <message>
        <source>Italic text</source>
        <translation>Texte en italique</translation>
    </message>
    <message>
        <source>Font family</source>
        <translation>Police</translation>
    </message>
    <message>
        <source>Text colour</source>
        <translation>Couleur du texte</translation>
    </message>
    <message>
        <source>Background image</source>
        <translation>Image d&apos;arrière-plan</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacité</translation>
    </message>
    <message>
        <source>Opacity start value</source>
        <translation>Opacité de départ</translation>
    </message>
    <message>
        <source>Opacity stop value</source>
        <translation>Opacité d&apos;arrivée</translation>
    </message>
    <message>
        <source>Opacity animated</source>
        <translation>Opacité animée</translation>
    </message>
    <message>
        <source>Opacity animation period</source>
        <translation>Période d&apos;animation de l&apos;opacité</translation>
    </message>
    <message>
        <source>Gradient top colour (pressed)</source>
        <translation>Couleur du haut du dégradé (enfoncé)</translation>
    </message>
    <message>
        <source>Gradient bottom colour (pressed)</source>
        <translation>Couleur du bas du dégradé (enfoncé)</translation>
    </message>
    <message>
        <source>Border colour (pressed)</source>
        <translation>Couleur de la bordure (enfoncé)</translation>
    </message>
    <message>
        <source>Text colour (pressed)</source>
        <translation>Couleur du texte (enfoncé)</translation>
    </message>
    <message>
        <source>Background image (pressed)</source>
        <translation>Image d&apos;arrière-plan (enfoncé)</translation>
    </message>
    <message>
        <source>Track gradient top colour</source>
        <translation>Couleur du haut du dégradé de la glissière</translation>
    </message>
    <message>
        <source>Track gradient bottom colour</source>
        <translation>Couleur du bas du dégradé de la glissière</translation>
    </message>
    <message>
        <source>Track opacity</source>
        <translation>Opacité de la glissière</translation>
    </message>
    <message>
        <source>Track border colour</source>
        <translation>Couleur de la bordure de la glissière</translation>
    </message>
    <message>
        <source>Track border width</source>
        <translation>Largeur de la bordure de la glissière</translation>
    </message>
    <message>
        <source>Handle gradient top colour</source>
        <translation>Couleur du haut du dégradé du curseur</translation>
    </message>
    <message>
        <source>Handle gradient top position</source>
        <translation>Position du haut du dégradé du curseur</translation>
    </message>
    <message>
        <source>Handle gradient bottom colour</source>
        <translation>Couleur du bas du dégradé du curseur</translation>
    </message>
    <message>
        <source>Handle gradient bottom position</source>
        <translation>Position du bas du dégradé du curseur</translation>
    </message>
    <message>
        <source>Handle opacity</source>
        <translation>Opacité du curseur</translation>
    </message>
    <message>
        <source>Handle border colour</source>
        <translation>Couleur de la bordure du curseur</translation>
    </message>
    <message>
        <source>Handle border width</source>
        <translation>Largeur de la bordure du curseur</translation>
    </message>
    <message>
        <source>Track radius</source>
        <translation>Rayon de la glissière</translation>
    </message>
    <message>
        <source>Handle radius</source>
        <translation>Rayon du curseur</translation>
    </message>
    <message>
        <source>Caption bold text</source>
        <translation>Légende en gras</translation>
    </message>
    <message>
        <source>Caption italic text</source>
        <translation>Légende en italique</translation>
    </message>
    <message>
        <source>Caption font family</source>
        <translation>Police de la légende</translation>
    </message>
    <message>
        <source>Caption text colour</source>
        <translation>Couleur de la légende</translation>
    </message>
    <message>
        <source>Value bold text</source>
        <translation>Valeur en gras</translation>
    </message>
    <message>
        <source>Value italic text</source>
        <translation>Valeur en italique</translation>
    </message>
    <message>
        <source>Value font family</source>
        <translation>Police de la valeur</translation>
    </message>
    <message>
        <source>Value text colour</source>
        <translation>Couleur de la valeur</translation>
    </message>
    <message>
        <source>Text background colour</source>
        <translation>Couleur du fond du texte</translation>
    </message>
    <message>
        <source>Text background opacity</source>
        <translation>Opacité du fond du texte</translation>
    </message>
    <message>
        <source>Text background radius</source>
        <translation>Rayon du fond du texte</translation>
    </message>
    <message>
        <source>Text shadow</source>
        <translation>Ombre du texte</translation>
    </message>
    <message>
        <source>Text shadow colour</source>
        <translation>Couleur de l&apos;ombre du texte</translation>
    </message>
    <message>
        <source>Handle gradient top colour (pressed)</source>
        <translation>Couleur du haut du dégradé du curseur (enfoncé)</translation>
    </message>
    <message>
        <source>Handle gradient bottom colour (pressed)</source>
        <translation>Couleur du bas du dégradé du curseur (enfoncé)</translation>
    </message>
    <message>
        <source>Handle border colour (pressed)</source>
        <translation>Couleur de la bordure du curseur (enfoncé)</translation>
    </message>
    <message>
        <source>Background radius</source>
        <translation>Rayon de l&apos;arrière-plan</translation>
    </message>
    <message>
        <source>Background colour</source>
        <translation>Couleur d&apos;arrière-plan</translation>
    </message>
    <message>
        <source>Background opacity</source>
        <translation>Opacité de l&apos;arrière-plan</translation>
    </message>
    <message>
        <source>Display radius</source>
        <translation>Rayon de l&apos;afficheur</translation>
    </message>
    <message>
        <source>Display border width</source>
        <translation>Largeur de la bordure de l&apos;afficheur</translation>
    </message>
    <message>
        <source>Display border colour</source>
        <translation>Couleur de la bordure de l&apos;afficheur</translation>
    </message>
    <message>
        <source>Display gradient top colour</source>
        <translation>Couleur du haut du dégradé de l&apos;afficheur</translation>
    </message>
    <message>
        <source>Display gradient top position</source>
        <translation>Position du haut du dégradé de l&apos;afficheur</translation>
    </message>
    <message>
        <source>Display gradient bottom colour</source>
        <translation>Couleur du bas du dégradé de l&apos;afficheur</translation>
    </message>
    <message>
        <source>Display gradient bottom position</source>
        <translation>Position du bas du dégradé de l&apos;afficheur</translation>
    </message>
    <message>
        <source>Display opacity</source>
        <translation>Opacité de l&apos;afficheur</translation>
    </message>
    <message>
        <source>Display text colour</source>
        <translation>Couleur du texte de l&apos;afficheur</translation>
    </message>
    <message>
        <source>Display text style colour</source>
        <translation>Couleur du style du texte de l&apos;afficheur</translation>
    </message>
    <message>
        <source>Display bold text</source>
        <translation>Texte de l&apos;afficheur en gras</translation>
    </message>
    <message>
        <source>Display italic text</source>
        <translation>Texte de l&apos;afficheur en italique</translation>
    </message>
    <message>
        <source>Display font family</source>
        <translation>Police de l&apos;afficheur</translation>
    </message>
    <message>
        <source>Button radius</source>
        <translation>Rayon des boutons</translation>
    </message>
    <message>
        <source>Button border width</source>
        <translation>Largeur de la bordure des boutons</translation>
    </message>
    <message>
        <source>Button border colour</source>
        <translation>Couleur de la bordure des boutons</translation>
    </message>
    <message>
        <source>Button gradient top colour</source>
        <translation>Couleur du haut du dégradé des boutons</translation>
    </message>
    <message>
        <source>Button gradient top position</source>
        <translation>Position du haut du dégradé des boutons</translation>
    </message>
    <message>
        <source>Button gradient bottom colour</source>
        <translation>Couleur du bas du dégradé des boutons</translation>
    </message>
    <message>
        <source>Button gradient bottom position</source>
        <translation>Position du bas du dégradé des boutons</translation>
    </message>
    <message>
        <source>Button opacity</source>
        <translation>Opacité des boutons</translation>
    </message>
    <message>
        <source>Button text colour</source>
        <translation>Couleur du texte des boutons</translation>
    </message>
    <message>
        <source>Button text style colour</source>
        <translation>Couleur du style du texte des boutons</translation>
    </message>
    <message>
        <source>Button bold text</source>
        <translation>Texte des boutons en gras</translation>
    </message>
    <message>
        <source>Button italic text</source>
        <translation>Texte des boutons en italique</translation>
    </message>
    <message>
        <source>Button font family</source>
        <translation>Police des boutons</translation>
    </message>
    <message>
        <source>Button gradient top colour (pressed)</source>
        <translation>Couleur du haut du dégradé des boutons (enfoncé)</translation>
    </message>
    <message>
        <source>Button gradient bottom colour (pressed)</source>
        <translation>Couleur du bas du dégradé des boutons (enfoncé)</translation>
    </message>
    <message>
        <source>Background Opacity</source>
        <translation>Opacité de l&apos;arrière-plan</translation>
    </message>
    <message>
        <source>Face image</source>
        <translation>Image du cadran</translation>
    </message>
    <message>
        <source>Hour hand image</source>
        <translation>Image de l&apos;aiguille des heures</translation>
    </message>
    <message>
        <source>Minute hand image</source>
        <translation>Image de l&apos;aiguille des minutes</translation>
    </message>
</context>
<context>
    <name>StagedWrite</name>
    <message>
        <source>%1: %2</source>
        <translation>%1 : %2</translation>
    </message>
    <message>
        <source>Cannot list %1</source>
        <translation>Impossible de lister %1</translation>
    </message>
    <message>
        <source>Cannot read %1/%2</source>
        <translation>Impossible de lire %1/%2</translation>
    </message>
    <message>
        <source>Cannot make a folder for %1/%2</source>
        <translation>Impossible de créer un dossier pour %1/%2</translation>
    </message>
    <message>
        <source>Cannot open %1/%2</source>
        <translation>Impossible d&apos;ouvrir %1/%2</translation>
    </message>
    <message>
        <source>Cannot carry %1/%2 over</source>
        <translation>Impossible de reporter %1/%2</translation>
    </message>
    <message>
        <source>Cannot create a file beside %1</source>
        <translation>Impossible de créer un fichier à côté de %1</translation>
    </message>
    <message>
        <source>Nothing is being written</source>
        <translation>Aucune écriture en cours</translation>
    </message>
    <message>
        <source>Cannot write %1</source>
        <translation>Impossible d&apos;écrire %1</translation>
    </message>
    <message>
        <source>Cannot replace %1</source>
        <translation>Impossible de remplacer %1</translation>
    </message>
    <message>
        <source>Cannot flush the folder of %1</source>
        <translation>Impossible d&apos;écrire sur le disque le dossier de %1</translation>
    </message>
    <message>
        <source>Cannot make a folder beside %1</source>
        <translation>Impossible de créer un dossier à côté de %1</translation>
    </message>
    <message>
        <source>Cannot open %1</source>
        <translation>Impossible d&apos;ouvrir %1</translation>
    </message>
    <message>
        <source>Cannot flush %1</source>
        <translation>Impossible d&apos;écrire %1 sur le disque</translation>
    </message>
    <message>
        <source>Cannot move %1 into place</source>
        <translation>Impossible de mettre %1 en place</translation>
    </message>
    <message>
        <source>Cannot move %1 aside</source>
        <translation>Impossible de mettre %1 de côté</translation>
    </message>
    <message>
        <source>Cannot switch %1 to its new contents</source>
        <translation>Impossible de faire passer %1 à son nouveau contenu</translation>
    </message>
</context>
<context>
    <name>Stream</name>
    <message>
        <source>Unable to look at file</source>
        <translation>Impossible d&apos;examiner le fichier</translation>
    </message>
    <message>
        <source>Error reading from file</source>
        <translation>Erreur de lecture du fichier</translation>
    </message>
    <message>
        <source>a stored value is corrupt</source>
        <translation>une valeur enregistrée est corrompue</translation>
    </message>
    <message>
        <source>Unable to open file</source>
        <translation>Impossible d&apos;ouvrir le fichier</translation>
    </message>
    <message>
        <source>Error writing to file</source>
        <translation>Erreur d&apos;écriture dans le fichier</translation>
    </message>
    <message>
        <source>Unable to open file, file doesn&apos;t exist</source>
        <translation>Impossible d&apos;ouvrir le fichier, il n&apos;existe pas</translation>
    </message>
    <message>
        <source>Error file not in valid format</source>
        <translation>Erreur : le fichier n&apos;est pas dans un format valide</translation>
    </message>
    <message>
        <source>Error reading file header</source>
        <translation>Erreur de lecture de l&apos;en-tête du fichier</translation>
    </message>
    <message>
        <source>a text of odd length %1</source>
        <translation>un texte de longueur impaire %1</translation>
    </message>
    <message>
        <source>values nested deeper than any save writes them</source>
        <translation>des valeurs imbriquées plus profondément qu&apos;aucun enregistrement ne les écrit</translation>
    </message>
    <message>
        <source>a stored value of type %1, which no record holds</source>
        <translation>une valeur enregistrée de type %1, qu&apos;aucun enregistrement ne contient</translation>
    </message>
    <message>
        <source>a stored value too large for memory</source>
        <translation>une valeur enregistrée trop grande pour la mémoire</translation>
    </message>
    <message>
        <source>Tag mismatch when trying to read opening tag %1</source>
        <translation>Balise inattendue à la lecture de la balise ouvrante %1</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1 : %2</translation>
    </message>
    <message>
        <source>Not enough memory to read the file</source>
        <translation>Mémoire insuffisante pour lire le fichier</translation>
    </message>
    <message>
        <source>Unable to create folder</source>
        <translation>Impossible de créer le dossier</translation>
    </message>
    <message>
        <source>Error reading from file: it changed while it was read</source>
        <translation>Erreur de lecture du fichier : il a changé pendant sa lecture</translation>
    </message>
    <message>
        <source>Record of type %1 does not belong in array &quot;%2&quot;</source>
        <translation>Un enregistrement de type %1 n&apos;a pas sa place dans le tableau « %2 »</translation>
    </message>
    <message>
        <source>Unable to open file, not a regular file</source>
        <translation>Impossible d&apos;ouvrir le fichier, ce n&apos;est pas un fichier ordinaire</translation>
    </message>
    <message>
        <source>File %1 holds %2 bytes, more than the %3 it may plausibly hold</source>
        <translation>Le fichier %1 contient %2 octets, plus que les %3 qu&apos;il peut raisonnablement contenir</translation>
    </message>
    <message>
        <source>File %1 has holes in it: no save writes such a file</source>
        <translation>Le fichier %1 contient des trous : aucun enregistrement n&apos;écrit un tel fichier</translation>
    </message>
    <message>
        <source>records nested deeper than any save writes them</source>
        <translation>des enregistrements imbriqués plus profondément qu&apos;aucun enregistrement ne les écrit</translation>
    </message>
    <message>
        <source>Unexpected type %1 in stream</source>
        <translation>Type %1 inattendu dans le flux</translation>
    </message>
    <message>
        <source>Array length mismatch</source>
        <translation>Longueur de tableau incohérente</translation>
    </message>
    <message>
        <source>the file ends before the data it announces</source>
        <translation>le fichier se termine avant les données qu&apos;il annonce</translation>
    </message>
    <message>
        <source>a stored count of %1 is more than the %2 bytes left can hold</source>
        <translation>un nombre enregistré de %1 dépasse ce que les %2 octets restants peuvent contenir</translation>
    </message>
    <message>
        <source>%1 (a value of %2 bytes, %3 left)</source>
        <translation>%1 (une valeur de %2 octets, %3 restants)</translation>
    </message>
    <message>
        <source>the stream is not open</source>
        <translation>le flux n&apos;est pas ouvert</translation>
    </message>
    <message>
        <source>the text %1 where %2 was expected</source>
        <translation>le texte %1 là où %2 était attendu</translation>
    </message>
    <message>
        <source>the text %1 where %2 numbers were expected</source>
        <translation>le texte %1 là où %2 nombres étaient attendus</translation>
    </message>
    <message>
        <source>Type code %1 does not belong to element %2</source>
        <translation>Le code de type %1 n&apos;appartient pas à l&apos;élément %2</translation>
    </message>
    <message>
        <source>nothing to read from</source>
        <translation>rien à lire</translation>
    </message>
    <message>
        <source>Error file version information not present</source>
        <translation>Erreur : les informations de version du fichier sont absentes</translation>
    </message>
    <message>
        <source>a date and time of the unknown kind %1</source>
        <translation>une date et heure de type inconnu %1</translation>
    </message>
    <message>
        <source>%1 raw bytes where %2 were expected</source>
        <translation>%1 octets bruts là où %2 étaient attendus</translation>
    </message>
    <message>
        <source>Not a readable file</source>
        <translation>Ce n&apos;est pas un fichier lisible</translation>
    </message>
    <message>
        <source>it holds %1 records; the array has room for %2</source>
        <translation>il contient %1 enregistrements ; le tableau a de la place pour %2</translation>
    </message>
</context>
<context>
    <name>SyncServer</name>
    <message>
        <source>Failed to start the sync server.</source>
        <translation>Impossible de démarrer le serveur de synchronisation.</translation>
    </message>
    <message>
        <source>Please check if any other applications are using port %1 or
change the port configured for the sync server in Preferences.</source>
        <translation>Vérifiez si d&apos;autres applications utilisent le port %1 ou
changez le port du serveur de synchronisation dans les Préférences.</translation>
    </message>
    <message>
        <source>No location is open to serve.</source>
        <translation>Aucun site ouvert à servir.</translation>
    </message>
    <message>
        <source>Port %1 could not be opened on %2.</source>
        <translation>Impossible d&apos;ouvrir le port %1 sur %2.</translation>
    </message>
    <message>
        <source>Its request handlers could not be installed.</source>
        <translation>Impossible d&apos;installer ses gestionnaires de requêtes.</translation>
    </message>
    <message>
        <source>Its private socket could not be made.</source>
        <translation>Impossible de créer son socket privé.</translation>
    </message>
    <message>
        <source>The sync server is not running.</source>
        <translation>Le serveur de synchronisation n&apos;est pas démarré.</translation>
    </message>
    <message>
        <source>Only IPv4 addresses can be served.</source>
        <translation>Seules les adresses IPv4 peuvent être servies.</translation>
    </message>
    <message>
        <source>%1: the program has as many files and connections open as its limit of %2 open files allows. Raise the limit (ulimit -n) or close some of them, then start the sync server again.</source>
        <translation>%1 : le programme a autant de fichiers et de connexions ouverts que sa limite de %2 fichiers ouverts le permet. Augmentez la limite (ulimit -n) ou fermez-en quelques-uns, puis redémarrez le serveur de synchronisation.</translation>
    </message>
    <message>
        <source>%1: the program has as many files and connections open as its limit of open files allows. Raise the limit (ulimit -n) or close some of them, then start the sync server again.</source>
        <translation>%1 : le programme a autant de fichiers et de connexions ouverts que sa limite de fichiers ouverts le permet. Augmentez la limite (ulimit -n) ou fermez-en quelques-uns, puis redémarrez le serveur de synchronisation.</translation>
    </message>
    <message>
        <source>%1: the system has as many files open as its limit allows. Close other programs or raise the system&apos;s limit of open files, then start the sync server again.</source>
        <translation>%1 : le système a autant de fichiers ouverts que sa limite le permet. Fermez d&apos;autres programmes ou augmentez la limite de fichiers ouverts du système, puis redémarrez le serveur de synchronisation.</translation>
    </message>
</context>
<context>
    <name>TagSet::Type</name>
    <message>
        <source>Occupancy</source>
        <translation>Occupation</translation>
    </message>
    <message>
        <source>Day or night</source>
        <translation>Jour ou nuit</translation>
    </message>
    <message>
        <source>24-hour rhythm</source>
        <translation>Rythme sur 24 heures</translation>
    </message>
    <message>
        <source>Type of day</source>
        <translation>Type de jour</translation>
    </message>
    <message>
        <source>Opening times</source>
        <translation>Heures d&apos;ouverture</translation>
    </message>
    <message>
        <source>Emergency</source>
        <translation>Urgence</translation>
    </message>
    <message>
        <source>Season</source>
        <translation>Saison</translation>
    </message>
    <message>
        <source>Daylight</source>
        <translation>Lumière du jour</translation>
    </message>
    <message>
        <source>Rotary dial</source>
        <translation>Sélecteur rotatif</translation>
    </message>
    <message>
        <source>Zephra Output</source>
        <translation>Sortie Zephra</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Personnalisée</translation>
    </message>
</context>
<context>
    <name>Talvik</name>
    <message>
        <source>Overwrite</source>
        <translation>Remplacer</translation>
    </message>
    <message>
        <source>%1 already exists.</source>
        <translation>%1 existe déjà.</translation>
    </message>
    <message>
        <source>Do you want to overwrite it?</source>
        <translation>Voulez-vous le remplacer ?</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Ignorer</translation>
    </message>
</context>
<context>
    <name>Talvik::AbstractViewTabBar</name>
    <message>
        <source>Open %1 in a new window</source>
        <translation>Ouvrir %1 dans une nouvelle fenêtre</translation>
    </message>
</context>
<context>
    <name>Talvik::ColourButton</name>
    <message>
        <source>rgb(%1,%2,%3)</source>
        <translation>rvb(%1,%2,%3)</translation>
    </message>
</context>
<context>
    <name>Talvik::ColourPaletteEditorWidget</name>
    <message>
        <source>rgb(%1,%2,%3)</source>
        <translation>rvb(%1,%2,%3)</translation>
    </message>
</context>
<context>
    <name>Talvik::ColourPicker</name>
    <message>
        <source>R</source>
        <comment>Red abbreviation</comment>
        <translation>R</translation>
    </message>
    <message>
        <source>G</source>
        <comment>Green abbreviation</comment>
        <translation>V</translation>
    </message>
    <message>
        <source>B</source>
        <comment>Blue abbreviation</comment>
        <translation>B</translation>
    </message>
    <message>
        <source>H</source>
        <comment>Hue abbreviation</comment>
        <translation>T</translation>
    </message>
    <message>
        <source>S</source>
        <comment>Saturation abbreviation</comment>
        <translation>S</translation>
    </message>
    <message>
        <source>I</source>
        <comment>Intensity abbreviation</comment>
        <translation>I</translation>
    </message>
    <message>
        <source>T</source>
        <comment>Temperature abbreviation</comment>
        <translation>Te</translation>
    </message>
    <message>
        <source>A</source>
        <comment>Alpha abbreviation</comment>
        <translation>A</translation>
    </message>
    <message>
        <source>C</source>
        <comment>Cyan abbreviation</comment>
        <translation>C</translation>
    </message>
    <message>
        <source>M</source>
        <comment>Magenta abbreviation</comment>
        <translation>M</translation>
    </message>
    <message>
        <source>Y</source>
        <comment>Yellow abbreviation</comment>
        <translation>J</translation>
    </message>
    <message>
        <source>HSI</source>
        <translation>TSI</translation>
    </message>
    <message>
        <source>RGB</source>
        <translation>RVB</translation>
    </message>
    <message>
        <source>CMY</source>
        <translation>CMJ</translation>
    </message>
    <message>
        <source>Palette</source>
        <translation>Palette</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Save to palette</source>
        <translation>Enregistrer dans la palette</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Modifier</translation>
    </message>
    <message>
        <source>Edit palette</source>
        <translation>Modifier la palette</translation>
    </message>
</context>
<context>
    <name>Talvik::ColourPickerDialog</name>
    <message>
        <source>Colour Picker</source>
        <translation>Sélecteur de couleur</translation>
    </message>
</context>
<context>
    <name>Talvik::LaunchDialog</name>
    <message>
        <source>New...</source>
        <translation>Nouveau...</translation>
    </message>
    <message>
        <source>Open...</source>
        <translation>Ouvrir...</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>Create a new file</source>
        <translation>Créer un nouveau fichier</translation>
    </message>
    <message>
        <source>Browse for an existing file</source>
        <translation>Rechercher un fichier existant</translation>
    </message>
    <message>
        <source>Close the application</source>
        <translation>Fermer l&apos;application</translation>
    </message>
    <message>
        <source>Browse for an existing file...</source>
        <translation>Rechercher un fichier existant...</translation>
    </message>
    <message>
        <source>Remove from list</source>
        <translation>Retirer de la liste</translation>
    </message>
</context>
<context>
    <name>Talvik::PasswordWidget</name>
    <message>
        <source>Hide password</source>
        <translation>Masquer le mot de passe</translation>
    </message>
    <message>
        <source>Show password</source>
        <translation>Afficher le mot de passe</translation>
    </message>
</context>
<context>
    <name>Talvik::PlanMinimap</name>
    <message>
        <source>Zoom level</source>
        <translation>Niveau de zoom</translation>
    </message>
</context>
<context>
    <name>Talvik::PlanTransformController</name>
    <message>
        <source>Zoom In</source>
        <translation>Zoom avant</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>Zoom arrière</translation>
    </message>
    <message>
        <source>Zoom Actual</source>
        <translation>Taille réelle</translation>
    </message>
    <message>
        <source>Scroll Drag</source>
        <translation>Défilement par glissement</translation>
    </message>
</context>
<context>
    <name>Talvik::PlanView</name>
    <message>
        <source>Zoom To Fit</source>
        <translation>Ajuster à la fenêtre</translation>
    </message>
    <message>
        <source>Show Minimap</source>
        <translation>Afficher la mini-carte</translation>
    </message>
    <message>
        <source>Top left</source>
        <translation>En haut à gauche</translation>
    </message>
    <message>
        <source>Top right</source>
        <translation>En haut à droite</translation>
    </message>
    <message>
        <source>Bottom left</source>
        <translation>En bas à gauche</translation>
    </message>
    <message>
        <source>Bottom right</source>
        <translation>En bas à droite</translation>
    </message>
</context>
<context>
    <name>Talvik::RecentFileDelegate</name>
    <message>
        <source>Auto-load in</source>
        <translation>Chargement automatique dans</translation>
    </message>
</context>
<context>
    <name>Talvik::SearchField</name>
    <message>
        <source>Search</source>
        <translation>Rechercher</translation>
    </message>
</context>
<context>
    <name>Talvik::TalvikSlider</name>
    <message>
        <source>Double-click handle for default value. Hold Alt to disable snapping to default value.</source>
        <translation>Double-cliquez sur la poignée pour revenir à la valeur par défaut. Maintenez Alt pour désactiver l&apos;aimantation sur la valeur par défaut.</translation>
    </message>
</context>
<context>
    <name>TalvikApp</name>
    <message>
        <source>INVALID</source>
        <translation>NON VALIDE</translation>
    </message>
    <message>
        <source>Edit error</source>
        <translation>Erreur de modification</translation>
    </message>
    <message>
        <source>An internal error occurred when editing via %1</source>
        <translation>Une erreur interne s&apos;est produite lors de la modification via %1</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>Préférences...</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>New Project...</source>
        <translation>Nouveau projet...</translation>
    </message>
    <message>
        <source>Open Project...</source>
        <translation>Ouvrir un projet...</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>Enregistrer le projet</translation>
    </message>
    <message>
        <source>Save Project As New...</source>
        <translation>Enregistrer le projet sous un nouveau nom...</translation>
    </message>
    <message>
        <source>Archive Project</source>
        <translation>Archiver le projet</translation>
    </message>
    <message>
        <source>Close Project</source>
        <translation>Fermer le projet</translation>
    </message>
    <message>
        <source>Choose a project to open</source>
        <translation>Choisissez un projet à ouvrir</translation>
    </message>
    <message>
        <source>New project</source>
        <translation>Nouveau projet</translation>
    </message>
    <message>
        <source>Open project</source>
        <translation>Ouvrir le projet</translation>
    </message>
    <message>
        <source>Failed to create the project</source>
        <translation>Impossible de créer le projet</translation>
    </message>
    <message>
        <source>Failed to open the project</source>
        <translation>Impossible d&apos;ouvrir le projet</translation>
    </message>
    <message>
        <source>Cannot open the project</source>
        <translation>Le projet ne peut pas être ouvert</translation>
    </message>
    <message>
        <source>The project %2 was saved in a newer version of %1.</source>
        <translation>Le projet %2 a été enregistré avec une version plus récente de %1.</translation>
    </message>
    <message>
        <source>There was an error detected while validating the project.</source>
        <translation>Une erreur a été détectée lors de la validation du projet.</translation>
    </message>
    <message>
        <source>An error occurred while opening the project.</source>
        <translation>Une erreur s&apos;est produite lors de l&apos;ouverture du projet.</translation>
    </message>
    <message>
        <source>Closing previous project...</source>
        <translation>Fermeture du projet précédent...</translation>
    </message>
    <message>
        <source>Choose a location for the project</source>
        <translation>Choisissez un emplacement pour le projet</translation>
    </message>
    <message>
        <source>Failed to save project</source>
        <translation>Impossible d&apos;enregistrer le projet</translation>
    </message>
    <message>
        <source>There was an error when saving the project.</source>
        <translation>Une erreur s&apos;est produite lors de l&apos;enregistrement du projet.</translation>
    </message>
    <message>
        <source>Choose a location for the archive</source>
        <translation>Choisissez un emplacement pour l&apos;archive</translation>
    </message>
    <message>
        <source>Project archives</source>
        <translation>Archives de projet</translation>
    </message>
    <message>
        <source>Project is modified</source>
        <translation>Le projet a été modifié</translation>
    </message>
    <message>
        <source>The project is modified. Do you want to save changes?</source>
        <translation>Le projet a été modifié. Voulez-vous enregistrer les modifications ?</translation>
    </message>
    <message>
        <source>Revert project</source>
        <translation>Rétablir le projet</translation>
    </message>
    <message>
        <source>The project, %1, is already open. Do you want to lose any changes and revert to the saved version?</source>
        <translation>Le projet %1 est déjà ouvert. Voulez-vous abandonner les modifications et revenir à la version enregistrée ?</translation>
    </message>
    <message>
        <source>The project %1 was last saved in an old software version (%2).</source>
        <translation>Le projet %1 a été enregistré pour la dernière fois avec une ancienne version du logiciel (%2).</translation>
    </message>
    <message>
        <source>Saving project data...</source>
        <translation>Enregistrement des données du projet...</translation>
    </message>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>Database %1 Array %2 Object %3</source>
        <translation>Base de données %1 Tableau %2 Objet %3</translation>
    </message>
    <message>
        <source>Expanding file...</source>
        <translation>Décompression du fichier...</translation>
    </message>
    <message>
        <source>Opening database...</source>
        <translation>Ouverture de la base de données...</translation>
    </message>
    <message>
        <source>You must use version %1 or later to open it.</source>
        <translation>Vous devez utiliser la version %1 ou une version ultérieure pour l&apos;ouvrir.</translation>
    </message>
    <message>
        <source>Save a backup</source>
        <translation>Enregistrer une sauvegarde</translation>
    </message>
    <message>
        <source>Do you want to save a backup of the current file before making any changes?</source>
        <translation>Voulez-vous enregistrer une sauvegarde du fichier actuel avant toute modification ?</translation>
    </message>
    <message>
        <source>Failed to save the backup %1</source>
        <translation>Impossible d&apos;enregistrer la sauvegarde %1</translation>
    </message>
    <message>
        <source>The file could not be written.</source>
        <translation>Le fichier n&apos;a pas pu être écrit.</translation>
    </message>
    <message>
        <source>its data is damaged (array %1: %2)</source>
        <translation>ses données sont endommagées (tableau %1 : %2)</translation>
    </message>
    <message>
        <source>its data is damaged (%1)</source>
        <translation>ses données sont endommagées (%1)</translation>
    </message>
    <message>
        <source>its data could not be read</source>
        <translation>ses données n&apos;ont pas pu être lues</translation>
    </message>
    <message>
        <source>%1 in array %2</source>
        <translation>%1 dans le tableau %2</translation>
    </message>
    <message>
        <source>Restore a backup of the file and open that instead.</source>
        <translation>Restaurez une sauvegarde du fichier et ouvrez-la à la place.</translation>
    </message>
    <message>
        <source>Open its newest backup, %1, instead.</source>
        <translation>Ouvrez plutôt sa sauvegarde la plus récente, %1.</translation>
    </message>
    <message>
        <source>Check that the disk has room and try again.</source>
        <translation>Vérifiez qu&apos;il reste de la place sur le disque et réessayez.</translation>
    </message>
    <message>
        <source>Check that %1 can be written and that the disk has room.</source>
        <translation>Vérifiez que %1 est accessible en écriture et qu&apos;il reste de la place sur le disque.</translation>
    </message>
    <message>
        <source>the file does not exist</source>
        <translation>le fichier n&apos;existe pas</translation>
    </message>
    <message>
        <source>It may have been moved, renamed or deleted; choose it again with Open.</source>
        <translation>Il a peut-être été déplacé, renommé ou supprimé ; choisissez-le de nouveau avec Ouvrir.</translation>
    </message>
    <message>
        <source>the file could not be unpacked</source>
        <translation>le fichier n&apos;a pas pu être décompressé</translation>
    </message>
    <message>
        <source>Check that the file can be read and that the disk has room, or restore a backup of the file.</source>
        <translation>Vérifiez que le fichier est lisible et qu&apos;il reste de la place sur le disque, ou restaurez une sauvegarde du fichier.</translation>
    </message>
    <message>
        <source>Check that %1 can be written and that the disk has room, or save to another folder with Save As.</source>
        <translation>Vérifiez que %1 est accessible en écriture et qu&apos;il reste de la place sur le disque, ou enregistrez dans un autre dossier avec Enregistrer sous.</translation>
    </message>
    <message>
        <source>%1: %2.</source>
        <translation>%1 : %2.</translation>
    </message>
    <message>
        <source>%1. %2: %3.</source>
        <translation>%1. %2 : %3.</translation>
    </message>
    <message>
        <source>The program has as many files and connections open as the system allows; try again when fewer are in use.</source>
        <translation>Le programme a autant de fichiers et de connexions ouverts que le système le permet ; réessayez lorsqu’il y en aura moins en cours d’utilisation.</translation>
    </message>
    <message>
        <source>The changes saved automatically in %1 can&apos;t be recovered; the file opens as it was last saved.</source>
        <translation>Les modifications enregistrées automatiquement dans %1 ne peuvent pas être récupérées ; le fichier s&apos;ouvre tel qu&apos;il a été enregistré pour la dernière fois.</translation>
    </message>
    <message>
        <source>The project stays open in the other instance.</source>
        <translation>Le projet reste ouvert dans l&apos;autre instance.</translation>
    </message>
    <message>
        <source>The work saved automatically in %1 could not be opened now: %2; it stays for the next open.</source>
        <translation>Le travail enregistré automatiquement dans %1 n&apos;a pas pu être ouvert maintenant : %2 ; il est conservé pour la prochaine ouverture.</translation>
    </message>
    <message>
        <source>Its working folder is left as it is; open it again once the cause is gone, or close the location in the instance that holds it.</source>
        <translation>Son dossier de travail est laissé en l’état ; ouvrez-le à nouveau une fois la cause disparue, ou fermez le site dans l’instance qui le détient.</translation>
    </message>
    <message>
        <source>The lock that another instance held on it was broken; that instance may still be running.</source>
        <translation>Le verrou qu’une autre instance détenait a été cassé ; cette instance est peut-être encore en cours d’exécution.</translation>
    </message>
    <message>
        <source>The lock that another instance held on %1 was broken, and the location opens here. If it is still open in the other instance, close it there without saving.</source>
        <translation>Le verrou qu’une autre instance détenait sur %1 a été cassé, et le site s’ouvre ici. S’il est encore ouvert dans l’autre instance, fermez-le là-bas sans enregistrer.</translation>
    </message>
    <message>
        <source>Open it again once the cause is gone.</source>
        <translation>Ouvrez-le à nouveau une fois la cause disparue.</translation>
    </message>
    <message>
        <source>Close other programs and open it again.</source>
        <translation>Fermez d’autres programmes et ouvrez-le à nouveau.</translation>
    </message>
    <message>
        <source>It was left as it is. Make it writable and save again, or save under another name with Save As.</source>
        <translation>Il a été laissé tel quel. Rendez-le accessible en écriture et enregistrez à nouveau, ou enregistrez sous un autre nom avec Enregistrer sous.</translation>
    </message>
    <message>
        <source>the file is read-only</source>
        <translation>le fichier est en lecture seule</translation>
    </message>
    <message>
        <source>Make room on that disk and save again, or save to another disk with Save As.</source>
        <translation>Libérez de la place sur ce disque et enregistrez à nouveau, ou enregistrez sur un autre disque avec Enregistrer sous.</translation>
    </message>
    <message>
        <source>Make room on that disk and save again.</source>
        <translation>Libérez de la place sur ce disque et enregistrez à nouveau.</translation>
    </message>
</context>
<context>
    <name>Tamsel::TamselTabBar</name>
    <message>
        <source>Close Other Tabs</source>
        <translation>Fermer les autres onglets</translation>
    </message>
    <message>
        <source>Close All</source>
        <translation>Tout fermer</translation>
    </message>
</context>
<context>
    <name>Trigger</name>
    <message>
        <source>Any controller</source>
        <translation>Tout contrôleur</translation>
    </message>
    <message>
        <source>Controller %1</source>
        <translation>Contrôleur %1</translation>
    </message>
    <message>
        <source>Trigger %1</source>
        <translation>Déclencheur %1</translation>
    </message>
</context>
<context>
    <name>TriggerCondition</name>
    <message>
        <source>Controller %1</source>
        <translation>Contrôleur %1</translation>
    </message>
</context>
<context>
    <name>UndoController</name>
    <message>
        <source>Undo </source>
        <translation>Annuler </translation>
    </message>
    <message>
        <source>Redo </source>
        <translation>Rétablir </translation>
    </message>
    <message>
        <source>%1 is not open to the logged-in user.</source>
        <translation>%1 n&apos;est pas permis à l&apos;utilisateur connecté.</translation>
    </message>
</context>
<context>
    <name>UndoDialog</name>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Appliquer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Are you sure you want to discard your changes?</source>
        <translation>Voulez-vous vraiment abandonner vos modifications ?</translation>
    </message>
</context>
<context>
    <name>UserSettingsDialog</name>
    <message>
        <source>Username</source>
        <translation>Nom d&apos;utilisateur</translation>
    </message>
    <message>
        <source>Access level</source>
        <translation>Niveau d&apos;accès</translation>
    </message>
    <message>
        <source>Change password</source>
        <translation>Changer le mot de passe</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Annuler</translation>
    </message>
    <message>
        <source>Edit User</source>
        <translation>Modifier l&apos;utilisateur</translation>
    </message>
    <message>
        <source>New User</source>
        <translation>Nouvel utilisateur</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Mettre à jour</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Ajouter</translation>
    </message>
</context>
<context>
    <name>ValueOrTextWidget</name>
    <message>
        <source>Value</source>
        <translation>Valeur</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Texte</translation>
    </message>
    <message>
        <source>Press tab for suggestions...</source>
        <translation>Appuyez sur Tab pour des suggestions...</translation>
    </message>
</context>
<context>
    <name>WorkingFolder</name>
    <message>
        <source>The copy cannot be saved over the location it comes from.</source>
        <translation>La copie ne peut pas être enregistrée à la place du site dont elle provient.</translation>
    </message>
    <message>
        <source>The copy could not be packed.</source>
        <translation>La copie n&apos;a pas pu être empaquetée.</translation>
    </message>
    <message>
        <source>Opening %1 was cancelled</source>
        <translation>L&apos;ouverture de %1 a été annulée</translation>
    </message>
    <message>
        <source>Failed to save file: %1</source>
        <translation>Échec de l&apos;enregistrement du fichier : %1</translation>
    </message>
    <message>
        <source>File doesn&apos;t exist</source>
        <translation>Le fichier n&apos;existe pas</translation>
    </message>
    <message>
        <source>The lock couldn&apos;t be broken.</source>
        <translation>Le verrou n&apos;a pas pu être levé.</translation>
    </message>
    <message>
        <source>The record of the last automatic save, %1, cannot be read.</source>
        <translation>Le relevé du dernier enregistrement automatique, %1, ne peut pas être lu.</translation>
    </message>
    <message>
        <source>Unable to record the working folder&apos;s state in %1</source>
        <translation>Impossible d&apos;enregistrer l&apos;état du dossier de travail dans %1</translation>
    </message>
    <message>
        <source>The lock of the working folder %1 could not be taken: %2</source>
        <translation>Le verrou du dossier de travail %1 n’a pas pu être pris : %2</translation>
    </message>
    <message>
        <source>The lock couldn&apos;t be broken: the instance that holds it still runs (process %1)</source>
        <translation>Le verrou n’a pas pu être cassé : l’instance qui le détient est toujours en cours d’exécution (processus %1)</translation>
    </message>
    <message>
        <source>The lock couldn&apos;t be broken: %1</source>
        <translation>Le verrou n’a pas pu être cassé : %1</translation>
    </message>
    <message>
        <source>%1 cannot be read: %2</source>
        <translation>%1 ne peut pas être lu : %2</translation>
    </message>
    <message>
        <source>Unable to prepare the working folder %1: %2</source>
        <translation>Impossible de préparer le dossier de travail %1 : %2</translation>
    </message>
    <message>
        <source>The working folder %1 could not be set aside: %2</source>
        <translation>Le dossier de travail %1 n’a pas pu être mis de côté : %2</translation>
    </message>
    <message>
        <source>The working folder %1 cannot be read: %2</source>
        <translation>Le dossier de travail %1 ne peut pas être lu : %2</translation>
    </message>
    <message>
        <source>%1 is no folder</source>
        <translation>%1 n’est pas un dossier</translation>
    </message>
    <message>
        <source>The working folder %1 could not be prepared</source>
        <translation>Le dossier de travail %1 n’a pas pu être préparé</translation>
    </message>
    <message>
        <source>another instance holds it, or left it behind where it cannot be removed</source>
        <translation>une autre instance le détient, ou l&apos;a laissé sans qu&apos;il puisse être supprimé</translation>
    </message>
    <message>
        <source>its lock file could not be written</source>
        <translation>son fichier de verrou n&apos;a pas pu être écrit</translation>
    </message>
    <message>
        <source>Unable to create the working folder %1: %2</source>
        <translation>Impossible de créer le dossier de travail %1 : %2</translation>
    </message>
    <message>
        <source>Failed to lock the working folder %1: %2</source>
        <translation>Échec du verrouillage du dossier de travail %1 : %2</translation>
    </message>
</context>
<context>
    <name>parseWildcard</name>
    <message>
        <source>&quot;%1&quot; from &quot;%2&quot; not a valid wildcard type [cCdDxXsS]</source>
        <translation>« %1 » dans « %2 » n&apos;est pas un type de joker valide [cCdDxXsS]</translation>
    </message>
    <message>
        <source>&quot;%1&quot; contains extra wildcard types</source>
        <translation>« %1 » contient des types de joker en trop</translation>
    </message>
    <message>
        <source>&quot;%1&quot; from &quot;%2&quot; not a valid wildcard character</source>
        <translation>« %1 » dans « %2 » n&apos;est pas un caractère joker valide</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is an incorrectly formatted wildcard</source>
        <translation>« %1 » est un joker mal formé</translation>
    </message>
    <message>
        <source>&quot;%1&quot; from &quot;%2&quot; is an invalid variable index</source>
        <translation>« %1 » dans « %2 » est un indice de variable non valide</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is an invalid range value</source>
        <translation>« %1 » est une valeur de plage non valide</translation>
    </message>
</context>
</TS>
