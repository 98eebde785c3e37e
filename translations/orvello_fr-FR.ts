<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>EditUsersDialog</name>
    <message>
        <source>Users</source>
        <translation>Utilisateurs</translation>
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
        <translation>À propos de %1</translation>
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
        <source>Login</source>
        <translation>Connexion</translation>
    </message>
    <message>
        <source>This location is protected by user logins.</source>
        <translation>Ce site est protégé par des identifiants d&apos;utilisateur.</translation>
    </message>
    <message>
        <source>Logging in is not available in this version, so the location cannot be opened.</source>
        <translation>La connexion n&apos;est pas disponible dans cette version : le site ne peut donc pas être ouvert.</translation>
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
</context>
<context>
    <name>OrvelloGui</name>
    <message>
        <source>About %1</source>
        <translation>À propos de %1</translation>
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
</context>
<context>
    <name>OrvelloProject</name>
    <message>
        <source>Saving archive...</source>
        <translation>Enregistrement de l&apos;archive...</translation>
    </message>
    <message>
        <source>Saving location</source>
        <translation>Enregistrement du lieu</translation>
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
        <source>Unrecognised file format</source>
        <translation>Format de fichier non reconnu</translation>
    </message>
</context>
<context>
    <name>PersistentRecentFiles</name>
    <message>
        <source>%1%2</source>
        <translation>%1%2</translation>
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
</context>
<context>
    <name>QStyledItemDelegate</name>
    <message>
        <source>Last modified: </source>
        <translation>Dernière modification : </translation>
    </message>
</context>
<context>
    <name>ScheduleViewWidget</name>
    <message>
        <source>Calendar Locale</source>
        <translation>Paramètres régionaux du calendrier</translation>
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
        <source>Error</source>
        <translation>Erreur</translation>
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
</context>
<context>
    <name>WorkingFolder</name>
    <message>
        <source>Failed to save file: %1</source>
        <translation>Échec de l&apos;enregistrement du fichier : %1</translation>
    </message>
    <message>
        <source>Error %1 (%2)</source>
        <translation>Erreur %1 (%2)</translation>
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
        <source>Failed to lock the working folder - error %1</source>
        <translation>Échec du verrouillage du dossier de travail - erreur %1</translation>
    </message>
    <message>
        <source>Unable to create working folder - error %1 (%2)</source>
        <translation>Impossible de créer le dossier de travail - erreur %1 (%2)</translation>
    </message>
</context>
</TS>
